// How an optimistic change rewrites the cached call lists and search results. A delete takes a
// call's score and reason out with it, so the pairs by index stay true.
import type { CallRecord, CallSearchResult } from "../api/calls";

export type CallChange =
  | { kind: "update"; id: string; fields: Partial<CallRecord> }
  | { kind: "delete"; id: string };

export function applyToList(calls: CallRecord[] | undefined, change: CallChange): CallRecord[] | undefined {
  if (!Array.isArray(calls)) return calls;
  if (change.kind === "delete") return calls.filter((call) => call.id !== change.id);
  return calls.map((call) => (call.id === change.id ? { ...call, ...change.fields } : call));
}

export function applyToSearch(
  result: CallSearchResult | undefined,
  change: CallChange,
): CallSearchResult | undefined {
  if (!result || !Array.isArray(result.calls)) return result;
  if (change.kind === "update") return { ...result, calls: applyToList(result.calls, change)! };
  const keep = result.calls.map((call) => call.id !== change.id);
  return {
    calls: result.calls.filter((_, index) => keep[index]),
    scores: (result.scores ?? []).filter((_, index) => keep[index]),
    reasons: (result.reasons ?? []).filter((_, index) => keep[index]),
  };
}
