// AI search: calls ranked by how many of the query's key words they contain, title matches
// counting most, then the summary, then everything else that was said or noted.
import type { CallRecord } from "../domain/call-record.js";
import { keywords, stemKey, stemSet, words } from "./text.js";

const FIELDS = [
  { name: "title", weight: 3, read: (c: CallRecord) => String(c.title ?? "") },
  { name: "summary", weight: 2, read: (c: CallRecord) => String((c.summary as { overview?: string } | null)?.overview ?? "") },
  { name: "transcript", weight: 1, read: (c: CallRecord) => (c.transcript ?? []).map((t) => String(t.text ?? "")).join(" ") },
  {
    name: "notes",
    weight: 1,
    read: (c: CallRecord) => [...(c.actionItems ?? []), ...(c.goals ?? [])].map((i) => String(i.content ?? "")).join(" "),
  },
] as const;

const BEST_WEIGHT = FIELDS[0].weight;

export interface SearchResult {
  calls: CallRecord[];
  scores: number[];
  reasons: string[];
}

export function rankCalls(calls: readonly CallRecord[], query: string, limit: number): SearchResult {
  const terms = keywords(query).length ? keywords(query) : words(query);
  const ranked = calls
    .map((call, order) => {
      let points = 0;
      const matched: string[] = [];
      for (const field of FIELDS) {
        const said = stemSet([field.read(call)]);
        const hits = terms.filter((term) => said.has(stemKey(term)));
        if (hits.length) {
          points += field.weight * hits.length;
          matched.push(`${field.name} mentions ${hits.join(", ")}`);
        }
      }
      const score = Math.round(Math.min(100, (points / (terms.length * BEST_WEIGHT)) * 100));
      return { call, order, score, reason: matched.length ? capitalize(matched.join("; ")) : "" };
    })
    .filter((r) => r.score > 0)
    .sort((a, b) => b.score - a.score || a.order - b.order)
    .slice(0, limit);
  return { calls: ranked.map((r) => r.call), scores: ranked.map((r) => r.score), reasons: ranked.map((r) => r.reason) };
}

function capitalize(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}
