// The custom role's output: one line per item the output instructions ask for, answered with the
// transcript line that shares the most key words with the item, or "Not discussed".
import type { TranscriptLine } from "../domain/transcript.js";
import type { Language } from "./language.js";
import { addStems, keywords, normalize, quote, stemKey } from "./text.js";

const NOT_DISCUSSED = { en: "Not discussed in this call", es: "No se habló en esta llamada" };
/** More answer lines than any role asks for; the rest of a longer list is left out. */
export const MAX_OUTPUT_ITEMS = 50;

export function instructionItems(instructions: string): string[] {
  const lines = instructions.split("\n").map((l) => l.trim()).filter(Boolean);
  const numbered = lines.map((l) => /^(?:\d+[.)]|[-*•])\s*(.+)$/.exec(l)?.[1]).filter((l): l is string => Boolean(l));
  if (numbered.length) return numbered;
  // A single sentence such as "provide: job description, hourly rate, timezone".
  const afterColon = instructions.includes(":") ? instructions.slice(instructions.indexOf(":") + 1) : instructions;
  return afterColon.split(/,|;|\n/).map((s) => s.trim().replace(/\.$/, "")).filter(Boolean);
}

/** `lineStems` is the set of stems of each line, when the caller has it already. */
export function customOutput(
  instructions: string,
  lines: readonly TranscriptLine[],
  language: Language,
  lineStems: ReadonlyArray<ReadonlySet<string>> = lines.map((line) => addStems(new Set(), normalize(line.text))),
): string {
  const items = instructionItems(instructions).slice(0, MAX_OUTPUT_ITEMS);
  const topics = items.length ? items : ["Summary"];
  // Which lines say each stem, from one reading of the call; each item then looks up only
  // the lines that share a stem with it.
  const linesByStem = new Map<string, number[]>();
  lineStems.forEach((stems, index) => {
    for (const stem of stems) {
      const found = linesByStem.get(stem);
      if (found) found.push(index);
      else linesByStem.set(stem, [index]);
    }
  });
  const scores = new Float64Array(lines.length);
  return topics
    .map((item, index) => {
      const label = item.replace(/\s*\([^)]*\)\s*/g, " ").trim();
      // A line scores one point per key word of the item it shares a stem with.
      const wordsPerStem = new Map<string, number>();
      for (const word of keywords(label)) wordsPerStem.set(stemKey(word), (wordsPerStem.get(stemKey(word)) ?? 0) + 1);
      const touched: number[] = [];
      for (const [stem, count] of wordsPerStem) {
        for (const line of linesByStem.get(stem) ?? []) {
          if (scores[line] === 0) touched.push(line);
          scores[line] += count;
        }
      }
      // The best score wins; on a tie the earliest line.
      let best = { score: 0, line: -1 };
      for (const line of touched) {
        if (scores[line] > best.score || (scores[line] === best.score && line < best.line)) best = { score: scores[line], line };
        scores[line] = 0;
      }
      const answer = best.score > 0 ? `"${quote(lines[best.line].text, 200)}"` : NOT_DISCUSSED[language];
      return `${index + 1}. ${label}: ${answer}`;
    })
    .join("\n");
}
