// Keeps every cached view of a call true to the server. Whichever screen changes a call (a tick,
// a rename, a re-analysis), the record the server answered with is written into every cached
// list and search result at once, and those entries are marked stale so the next reader fetches
// them again. A later change built from any of these views then starts from what the server holds.
import type { QueryClient } from "@tanstack/react-query";
import type { CallRecord, CallSearchResult } from "../api/calls";
import { queryKeys } from "../shell/query-keys";
import { applyToList, applyToSearch, type CallChange } from "./call-cache";

function rewriteCaches(client: QueryClient, change: CallChange): void {
  for (const [key, data] of client.getQueriesData({ queryKey: queryKeys.calls.all })) {
    const isSearch = key[1] === "search";
    client.setQueryData(key, isSearch ? applyToSearch(data as CallSearchResult, change) : applyToList(data as CallRecord[], change));
  }
}

/** Writes the server's record of one call into every cached view and marks them stale. */
export function publishCall(client: QueryClient, call: CallRecord): Promise<void> {
  rewriteCaches(client, { kind: "update", id: call.id, fields: call });
  return client.invalidateQueries({ queryKey: queryKeys.calls.all });
}

/** Takes a deleted call out of every cached view and marks them stale. */
export function forgetCall(client: QueryClient, id: string): Promise<void> {
  rewriteCaches(client, { kind: "delete", id });
  return client.invalidateQueries({ queryKey: queryKeys.calls.all });
}
