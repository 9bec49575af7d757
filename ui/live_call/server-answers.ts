// The AI answers a live call relies on, read defensively: a field of the wrong type is dropped,
// numbers are clamped, texts are cut to a size a card can hold. An answer without its main text
// counts as no answer, so a bad reply never blanks the screen.
import type { CoachingType, InsightResult, LiveCoaching, Momentum } from "../api/call-types";
import type { PrepBrief } from "../api/ai";
import type { SpeakerRoleAnswer } from "./speaker-labels";

const MAX_TEXT = 2000;
const MAX_LIST = 50;

const isRecord = (value: unknown): value is Record<string, unknown> => value !== null && typeof value === "object" && !Array.isArray(value);
const text = (value: unknown): string | undefined => (typeof value === "string" ? value.slice(0, MAX_TEXT) : undefined);
const finite = (value: unknown): number | undefined => (typeof value === "number" && Number.isFinite(value) ? value : undefined);

/**
 * The goals a coaching answer says were reached, as indexes into the goal list that was sent.
 * Read apart from the message: an answer with nothing to say may still report a reached goal.
 */
export function readAchievedGoals(answer: unknown): number[] {
  const raw = isRecord(answer) ? answer.coaching : undefined;
  if (!isRecord(raw) || !Array.isArray(raw.achievedGoals)) return [];
  return raw.achievedGoals.filter((index): index is number => Number.isInteger(index) && (index as number) >= 0).slice(0, MAX_LIST);
}

export function readCoaching(answer: unknown): LiveCoaching | null {
  const raw = isRecord(answer) ? answer.coaching : undefined;
  if (!isRecord(raw)) return null;
  const message = text(raw.message);
  if (!message) return null;
  const coaching: LiveCoaching = { message };
  const context = text(raw.context);
  if (context !== undefined) coaching.context = context;
  const advice = text(raw.talkTimeAdvice);
  if (advice !== undefined) coaching.talkTimeAdvice = advice;
  const health = finite(raw.callHealth);
  if (health !== undefined) coaching.callHealth = Math.round(Math.min(100, Math.max(0, health)));
  // An unknown value is kept, so the card shows no momentum label rather than the default's
  // "Momentum ↑", which would claim a positive turn the server never reported.
  if (typeof raw.momentum === "string") coaching.momentum = raw.momentum.slice(0, 40) as Momentum;
  // Unknown types are kept; the card draws them in a neutral style.
  if (typeof raw.coachingType === "string") coaching.coachingType = raw.coachingType.slice(0, 40) as CoachingType;
  const question = text(raw.suggestedQuestion);
  if (question) coaching.suggestedQuestion = question;
  if (Array.isArray(raw.achievedGoals)) coaching.achievedGoals = readAchievedGoals(answer);
  return coaching;
}

/** The insight of an answer; null when the server found none or sent something unusable. */
export function readInsight(answer: unknown): InsightResult | null {
  const raw = isRecord(answer) ? answer.insight : undefined;
  if (!isRecord(raw)) return null;
  const content = text(raw.content);
  if (!content) return null;
  return {
    type: text(raw.type) ?? "insight",
    content,
    suggestion: text(raw.suggestion) ?? "",
    triggerQuote: text(raw.triggerQuote) ?? "",
    confidence: Math.min(1, Math.max(0, finite(raw.confidence) ?? 0)),
  };
}

export function readSpeakerRoles(answer: unknown): SpeakerRoleAnswer[] {
  const result = isRecord(answer) ? answer.result : undefined;
  const mappings = isRecord(result) ? result.mappings : undefined;
  if (!Array.isArray(mappings)) return [];
  const seen = new Set<string>();
  return mappings.flatMap((item) => {
    if (!isRecord(item) || typeof item.speakerId !== "string" || !item.speakerId || seen.has(item.speakerId)) return [];
    seen.add(item.speakerId);
    return [{ speakerId: item.speakerId.slice(0, 100), role: typeof item.role === "string" ? item.role : "" }];
  });
}

const texts = (value: unknown): string[] =>
  Array.isArray(value) ? value.flatMap((item) => (typeof item === "string" && item ? [item.slice(0, MAX_TEXT)] : [])).slice(0, MAX_LIST) : [];

export function readPrepBrief(answer: unknown): PrepBrief | null {
  const raw = isRecord(answer) ? answer.brief : undefined;
  if (!isRecord(raw)) return null;
  const objections = Array.isArray(raw.objectionsToPrepare)
    ? raw.objectionsToPrepare
        .flatMap((item): Array<string | { objection: string }> => {
          if (typeof item === "string") return item ? [item.slice(0, MAX_TEXT)] : [];
          if (isRecord(item) && typeof item.objection === "string") return [{ objection: item.objection.slice(0, MAX_TEXT) }];
          return isRecord(item) ? [JSON.stringify(item).slice(0, MAX_TEXT)] : [];
        })
        .slice(0, MAX_LIST)
    : [];
  const brief: PrepBrief = { keyPoints: texts(raw.keyPoints), objectionsToPrepare: objections, reminders: texts(raw.reminders) };
  const opening = text(raw.suggestedOpening);
  if (opening) brief.suggestedOpening = opening;
  return brief;
}

/** How an objection to prepare for reads on screen. */
export function objectionText(objection: string | { objection: string }): string {
  return typeof objection === "string" ? objection : objection.objection;
}
