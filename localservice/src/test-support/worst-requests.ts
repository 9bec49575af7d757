// The heaviest requests the service accepts, built at its own limits, for the rules' cost test
// and the benchmark. The words are a sales call's (signals, questions, goals' words), so every
// rule has work to do on every line.
import { MAX_BODY_BYTES, MAX_CALL_GOALS, MAX_GOAL_TEXTS, MAX_INSTRUCTION_CHARS, MAX_TRANSCRIPT_LINES } from "../domain/limits.js";
import type { TranscriptLine } from "../domain/transcript.js";

const SENTENCES = [
  "How much does it cost per seat, and what budget should we plan for this quarter?",
  "It sounds good but honestly too expensive, I need to check with my CFO first.",
  "Our team uses spreadsheets today and the manual reporting is slow and frustrating.",
  "Let me show you how our platform saves hours; I can send you the proposal next week.",
  "¿Cuánto cuesta? Es demasiado caro, lo tengo que pensar con mi jefe y la competencia.",
];

export type TranscriptShape = "many short lines" | "few long lines";

/** A transcript that fills the body limit (leaving room for the rest of the request). */
export function worstTranscript(shape: TranscriptShape, budgetBytes = MAX_BODY_BYTES - 256 * 1024): TranscriptLine[] {
  const lines: TranscriptLine[] = [];
  let bytes = 2;
  const repeat = shape === "many short lines" ? 1 : 200;
  for (let i = 0; lines.length < MAX_TRANSCRIPT_LINES; i++) {
    const text = Array.from({ length: repeat }, (_, k) => SENTENCES[(i + k) % SENTENCES.length]).join(" ") + ` ${i}`;
    const line = { text, speaker: `spk_${i % 2}`, timestamp: i * 3000, isFinal: true };
    const size = Buffer.byteLength(JSON.stringify(line)) + 1;
    if (bytes + size > budgetBytes) break;
    bytes += size;
    lines.push(line);
  }
  return lines;
}

/** Goal texts as long as allowed, each with words that the transcript says. */
export function worstGoals(count: number): string[] {
  return Array.from({ length: count }, (_, i) => `Qualify budget timeline decision reporting proposal ${i} `.repeat(30).slice(0, 2000));
}

export const WORST_COACHING_GOALS = MAX_GOAL_TEXTS;
export const WORST_CALL_GOALS = MAX_CALL_GOALS;

/** Output instructions as long as allowed, as a numbered list. */
export function worstInstructions(): string {
  let text = "";
  for (let i = 1; ; i++) {
    const item = `${i}. Budget, timeline and decision maker for reporting item ${i}\n`;
    if (text.length + item.length > MAX_INSTRUCTION_CHARS) return text;
    text += item;
  }
}
