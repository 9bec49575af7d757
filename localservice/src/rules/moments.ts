// Key moments of a call: lines where budget, objections, buying signals, decision makers,
// next steps or questions came up, with their offset from the start in seconds.
import type { TranscriptLine } from "../domain/transcript.js";
import { type Bilingual, type Language, say } from "./language.js";
import { type SignalKind, findSignal } from "./signals.js";
import { isQuestion, quote } from "./text.js";

export type MomentType = "budget" | "objection" | "positive_signal" | "question" | "decision_maker" | "next_step";

export interface KeyMoment {
  timestamp: number;
  type: MomentType;
  title: string;
  quote: string;
}

const MOMENT_RULES: Array<{ type: MomentType; kinds: SignalKind[]; title: Bilingual }> = [
  { type: "objection", kinds: ["budgetObjection", "hesitation"], title: { en: "Objection raised", es: "Objeción planteada" } },
  { type: "budget", kinds: ["pricing"], title: { en: "Budget and pricing discussed", es: "Presupuesto y precio" } },
  { type: "next_step", kinds: ["nextStep"], title: { en: "Next step discussed", es: "Siguiente paso" } },
  { type: "decision_maker", kinds: ["decisionMaker"], title: { en: "Decision maker mentioned", es: "Se mencionó a quien decide" } },
  { type: "positive_signal", kinds: ["positive", "intent", "timeline"], title: { en: "Buying signal", es: "Señal de compra" } },
];
const QUESTION_TITLE: Bilingual = { en: "Question asked", es: "Pregunta" };
const MAX_MOMENTS = 8;
const MAX_QUESTIONS = 2;

/**
 * Offsets in seconds from the call start. Live calls store milliseconds from the start; practice
 * sessions store clock times in epoch milliseconds, which are made relative to the first line.
 */
export function lineOffsets(lines: readonly TranscriptLine[]): number[] {
  const stamps = lines.map((line) => (typeof line.timestamp === "number" ? line.timestamp : 0));
  const isClockTime = stamps.some((t) => t > 1e11);
  // A loop rather than Math.min(...stamps): spreading 50,000 arguments can overflow the stack.
  let origin = isClockTime ? Infinity : 0;
  if (isClockTime) for (const t of stamps) if (t > 0 && t < origin) origin = t;
  return stamps.map((t) => Math.max(0, Math.round((t - origin) / 1000)));
}

export function findKeyMoments(lines: readonly TranscriptLine[], language: Language): KeyMoment[] {
  const offsets = lineOffsets(lines);
  const moments: KeyMoment[] = [];
  let questions = 0;
  lines.forEach((line, i) => {
    if (moments.length >= MAX_MOMENTS) return;
    const rule = MOMENT_RULES.find((r) => findSignal(line.text, r.kinds));
    if (rule) {
      moments.push({ timestamp: offsets[i], type: rule.type, title: say(rule.title, language), quote: quote(line.text) });
    } else if (isQuestion(line.text) && questions < MAX_QUESTIONS) {
      questions++;
      moments.push({ timestamp: offsets[i], type: "question", title: say(QUESTION_TITLE, language), quote: quote(line.text) });
    }
  });
  return moments;
}
