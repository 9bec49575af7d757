// Call analysis after the call: overview, key moments, action items, a follow-up e-mail, the
// custom role's output in advanced mode, and the deal health score.
import type { ProductContext } from "../domain/product-context.js";
import type { TranscriptLine } from "../domain/transcript.js";
import type { CallRecord } from "../domain/call-record.js";
import { type Language, say } from "./language.js";
import { OBJECTION_KINDS, countNormalizedBuyingAndObjections, findNormalizedSignal } from "./signals.js";
import { findKeyMoments, type KeyMoment } from "./moments.js";
import { addStems, normalize, quote, wordCount } from "./text.js";
import { customOutput } from "./custom-output.js";
import { identifySpeakers } from "./speakers.js";
import { goalReached } from "./goals.js";
import { dealHealth } from "./deal-health.js";

export interface AnalysisOptions {
  language: Language;
  advancedMode: { enabled: boolean; agentRole?: string; outputInstructions?: string } | null;
  productContext: ProductContext | null;
  now: number;
}

export interface CallSummary {
  overview: string;
  keyMoments: KeyMoment[];
  actionItems: string[];
  followUpEmail: string;
  customOutput?: string;
  agentRole?: string;
}

const T = {
  empty: { en: "No transcript was captured for this call, so there is nothing to summarise yet.", es: "No se capturó transcripción en esta llamada, así que aún no hay nada que resumir." },
  overview: { en: "\"{title}\" lasted {minutes} min with {speakers} speaker(s) and {lines} transcript segments.", es: "\"{title}\" duró {minutes} min con {speakers} interlocutor(es) y {lines} segmentos de transcripción." },
  topics: { en: " Topics: {topics}.", es: " Temas: {topics}." },
  signals: { en: " The buyer showed {buying} buying signal(s) and raised {objections} objection(s).", es: " El comprador mostró {buying} señal(es) de compra y planteó {objections} objeción(es)." },
  goals: { en: " Goals reached: {done} of {total}.", es: " Objetivos cumplidos: {done} de {total}." },
  health: { en: " Deal health: {health}/100.", es: " Salud del acuerdo: {health}/100." },
  topicNames: {
    budget: { en: "budget and pricing", es: "presupuesto y precio" },
    objection: { en: "objections", es: "objeciones" },
    positive_signal: { en: "buying interest", es: "interés de compra" },
    question: { en: "buyer questions", es: "preguntas del comprador" },
    decision_maker: { en: "decision makers", es: "personas que deciden" },
    next_step: { en: "next steps", es: "siguientes pasos" },
  },
  followUpLine: { en: "Follow up on: \"{quote}\"", es: "Dar seguimiento a: \"{quote}\"" },
  openGoal: { en: "Close the open goal: {goal}", es: "Cerrar el objetivo pendiente: {goal}" },
  scheduleNext: { en: "Schedule a next step with the prospect", es: "Agendar un siguiente paso con el cliente" },
  answerObjection: { en: "Send material that answers the objection: \"{quote}\"", es: "Enviar material que responda a la objeción: \"{quote}\"" },
  subject: { en: "Subject: Follow up — {title}", es: "Asunto: Seguimiento — {title}" },
  greeting: { en: "Hi,", es: "Hola:" },
  thanks: { en: "Thanks for taking the time to talk today. Here is a short recap of our conversation.", es: "Gracias por tu tiempo hoy. Aquí tienes un breve resumen de nuestra conversación." },
  covered: { en: "What we covered:", es: "Lo que tratamos:" },
  next: { en: "Next steps:", es: "Siguientes pasos:" },
  closing: { en: "Looking forward to hearing from you.", es: "Quedo atento a tu respuesta." },
  ourCall: { en: "our call", es: "nuestra llamada" },
};

export function analyzeCall(call: CallRecord, options: AnalysisOptions) {
  const lang = options.language;
  const lines = (call.transcript ?? []) as TranscriptLine[];
  // Each line is read (normalised) once here, and every rule below works from that reading.
  const normalized = lines.map((l) => normalize(l.text));
  const goals = (call.goals ?? []).map((g) => ({ content: String(g.content ?? ""), completed: g.completed === true }));
  const lineStems = normalized.map((text) => addStems(new Set(), text));
  const spoken = new Set<string>();
  for (const stems of lineStems) for (const stem of stems) spoken.add(stem);
  const moments = findKeyMoments(lines, lang);
  // The seller is told apart only when there are two speakers or more; otherwise every line
  // counts as the buyer's, as in coaching.
  // Lines the app labelled by side (both sides of the call were heard) name the seller outright;
  // the guess from the words is for calls where only the microphone was heard.
  const seller = lines.some((line) => line.speaker === SIDE_SELLER)
    ? SIDE_SELLER
    : identifySpeakers(lines, options.productContext, normalized).mappings.find((m) => m.role === "seller")?.speakerId;
  const speakers = new Set(lines.map(speakerOf));
  const buyer = seller && speakers.size > 1 ? normalized.filter((_, i) => speakerOf(lines[i]) !== seller) : normalized;
  const { buying, objections } = countNormalizedBuyingAndObjections(buyer);
  const goalsDone = goals.filter((g) => g.completed || goalReached(g.content, spoken)).length;
  const hasNextStep = moments.some((m) => m.type === "next_step");
  const talk = talkTimeInsight(lines, seller, lang);
  const health = dealHealth({
    lines: lines.length,
    buyingSignals: buying,
    objections,
    goalShare: goals.length ? goalsDone / goals.length : 0,
    talkShare: speakers.size > 1 ? talk[0]?.value : undefined,
  });

  const title = call.title?.trim() || say(T.ourCall, lang);
  let overview: string;
  if (!lines.length) {
    overview = say(T.empty, lang);
  } else {
    const topics = [...new Set(moments.map((m) => m.type))].map((type) => say(T.topicNames[type], lang));
    overview =
      say(T.overview, lang, {
        title,
        minutes: Math.round((Number(call.duration) || 0) / 60),
        speakers: speakers.size,
        lines: lines.length,
      }) +
      (topics.length ? say(T.topics, lang, { topics: topics.join(", ") }) : "") +
      say(T.signals, lang, { buying, objections }) +
      (goals.length ? say(T.goals, lang, { done: goalsDone, total: goals.length }) : "") +
      say(T.health, lang, { health });
  }

  const actionItems = proposeActionItems(lines, normalized, goals, spoken, hasNextStep, lang);
  const followUpEmail = [
    say(T.subject, lang, { title }),
    "",
    say(T.greeting, lang),
    "",
    say(T.thanks, lang),
    ...(moments.length ? ["", say(T.covered, lang), ...moments.slice(0, 5).map((m) => `• ${m.title}: "${quote(m.quote, 100)}"`)] : []),
    ...(actionItems.length ? ["", say(T.next, lang), ...actionItems.map((a) => `• ${a}`)] : []),
    "",
    say(T.closing, lang),
  ].join("\n");

  const summary: CallSummary = { overview, keyMoments: moments, actionItems, followUpEmail };
  if (options.advancedMode?.enabled) {
    summary.agentRole = options.advancedMode.agentRole?.trim() || "Custom Assistant";
    summary.customOutput = customOutput(options.advancedMode.outputInstructions ?? "", lines, lang, lineStems);
  }

  return {
    summary,
    changes: {
      summary,
      dealHealth: health,
      status: "COMPLETED",
      actionItems: mergeActionItems(call.actionItems ?? [], actionItems, options.now),
      insights: [
        ...moments
          .filter((m) => m.type === "objection" || m.type === "positive_signal" || m.type === "budget")
          .map((m) => ({ type: m.type === "objection" ? "objection" : "buying_signal", content: m.title, triggerQuote: m.quote })),
        ...talk,
      ],
      analyzedAt: new Date(options.now).toISOString(),
    },
  };
}

const MAX_ACTION_ITEMS = 6;

const speakerOf = (line: TranscriptLine) => line.speaker ?? "Unknown";
// The speaker id the app gives the user's own side of a call.
const SIDE_SELLER = "you";

function proposeActionItems(
  lines: readonly TranscriptLine[],
  normalized: readonly string[],
  goals: Array<{ content: string; completed: boolean }>,
  spoken: ReadonlySet<string>,
  hasNextStep: boolean,
  lang: Language,
): string[] {
  const items: string[] = [];
  // Only the first six items are kept, so the reading stops once they are found.
  lines.forEach((line, i) => {
    if (items.length >= MAX_ACTION_ITEMS) return;
    if (findNormalizedSignal(normalized[i], ["nextStep"])) items.push(say(T.followUpLine, lang, { quote: quote(line.text, 80) }));
    else if (findNormalizedSignal(normalized[i], OBJECTION_KINDS)) items.push(say(T.answerObjection, lang, { quote: quote(line.text, 80) }));
  });
  for (const goal of goals) if (!goal.completed && goal.content.trim() && !goalReached(goal.content, spoken)) items.push(say(T.openGoal, lang, { goal: goal.content.trim() }));
  if (lines.length && !hasNextStep) items.push(say(T.scheduleNext, lang));
  return [...new Set(items)].slice(0, MAX_ACTION_ITEMS);
}

/** Adds the proposed items as "ai_suggested" ones; a reanalysis replaces its earlier open suggestions. */
export function mergeActionItems(existing: Array<Record<string, unknown>>, proposed: string[], now: number) {
  const kept = existing.filter((item) => item.source !== "ai_suggested" || item.completed === true);
  const known = new Set(kept.map((item) => String(item.content ?? "").trim().toLowerCase()));
  const added = proposed
    .filter((content) => !known.has(content.trim().toLowerCase()))
    .map((content, index) => ({ id: `ai-${now}-${index}`, content, source: "ai_suggested", completed: false, createdAt: now }));
  return [...kept, ...added];
}

const TALK_TIME = { en: "You talked {p}% of the time", es: "Hablaste el {p}% del tiempo" };

/** The seller's share of the words, as a "talk_time" insight with the figure in `value`. */
export function talkTimeInsight(lines: readonly TranscriptLine[], seller: string | undefined, lang: Language) {
  const total = lines.reduce((n, l) => n + wordCount(l.text), 0);
  if (!seller || total === 0) return [];
  const own = lines.filter((l) => speakerOf(l) === seller).reduce((n, l) => n + wordCount(l.text), 0);
  const value = Math.round((own / total) * 100);
  return [{ type: "talk_time", content: say(TALK_TIME, lang, { p: value }), value, speakerId: seller }];
}
