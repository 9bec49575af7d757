// The custom role's output: one line per item the output instructions ask for, answered with the
// transcript line that shares the most key words with the item, or "Not discussed".
import type { TranscriptLine } from "../api/schemas.js";
import type { Language } from "./language.js";
import { keywords, quote, sameStem, words } from "./text.js";

const NOT_DISCUSSED = { en: "Not discussed in this call", es: "No se habló en esta llamada" };

export function instructionItems(instructions: string): string[] {
  const lines = instructions.split("\n").map((l) => l.trim()).filter(Boolean);
  const numbered = lines.map((l) => /^(?:\d+[.)]|[-*•])\s*(.+)$/.exec(l)?.[1]).filter((l): l is string => Boolean(l));
  if (numbered.length) return numbered;
  // A single sentence such as "provide: job description, hourly rate, timezone".
  const afterColon = instructions.includes(":") ? instructions.slice(instructions.indexOf(":") + 1) : instructions;
  return afterColon.split(/,|;|\n/).map((s) => s.trim().replace(/\.$/, "")).filter(Boolean);
}

export function customOutput(instructions: string, lines: readonly TranscriptLine[], language: Language): string {
  const items = instructionItems(instructions);
  const topics = items.length ? items : ["Summary"];
  return topics
    .map((item, index) => {
      const label = item.replace(/\s*\([^)]*\)\s*/g, " ").trim();
      const itemWords = keywords(label);
      let best: { score: number; text: string } = { score: 0, text: "" };
      for (const line of lines) {
        const spoken = words(line.text);
        const score = itemWords.filter((iw) => spoken.some((w) => sameStem(w, iw))).length;
        if (score > best.score) best = { score, text: line.text };
      }
      const answer = best.score > 0 ? `"${quote(best.text, 200)}"` : NOT_DISCUSSED[language];
      return `${index + 1}. ${label}: ${answer}`;
    })
    .join("\n");
}
