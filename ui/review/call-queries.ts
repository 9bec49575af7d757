// The call list and search queries and the two optimistic call operations, shared by the
// library, the call page and the home dashboard.
import { useMutation, useQuery, useQueryClient, type QueryClient, type QueryKey } from "@tanstack/react-query";
import {
  deleteCall,
  listCalls,
  searchCalls,
  updateCall,
  type CallListFilters,
  type CallRecord,
  type CallSearchResult,
} from "../api/calls";
import { isAPIError } from "../api/api-error";
import { queryKeys } from "../shell/query-keys";
import { applyToList, applyToSearch, type CallChange } from "./call-cache";

export const LIBRARY_PAGE_SIZE = 100;
export const SEARCH_LIMIT = 20;

export function callListQuery(filters: CallListFilters) {
  return {
    queryKey: queryKeys.calls.list(filters),
    queryFn: async (): Promise<CallRecord[]> => (await listCalls(filters)).calls ?? [],
  };
}

export function useCallList(filters: CallListFilters = { limit: LIBRARY_PAGE_SIZE }) {
  return useQuery(callListQuery(filters));
}

/** Runs only when enabled and the trimmed query holds text (the cache's policy adds the same guard). */
export function useCallSearch(query: string, enabled: boolean, limit = SEARCH_LIMIT) {
  const trimmed = query.trim();
  return useQuery({
    queryKey: queryKeys.calls.search(trimmed, limit),
    queryFn: (): Promise<CallSearchResult> => searchCalls(trimmed, limit),
    enabled: enabled && trimmed !== "",
  });
}

type Snapshot = Array<[QueryKey, unknown]>;

/** Steps 1 and 2 of every optimistic call change: stop late answers, remember, rewrite. */
export async function applyOptimistic(client: QueryClient, change: CallChange): Promise<Snapshot> {
  await client.cancelQueries({ queryKey: queryKeys.calls.all });
  const snapshot: Snapshot = client.getQueriesData({ queryKey: queryKeys.calls.all });
  for (const [key, data] of snapshot) {
    const isSearch = key[1] === "search";
    client.setQueryData(key, isSearch ? applyToSearch(data as CallSearchResult, change) : applyToList(data as CallRecord[], change));
  }
  return snapshot;
}

export function restoreSnapshot(client: QueryClient, snapshot: Snapshot | undefined): void {
  for (const [key, data] of snapshot ?? []) client.setQueryData(key, data);
}

function settle(client: QueryClient) {
  return client.invalidateQueries({ queryKey: queryKeys.calls.all });
}

export function useUpdateCall() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async ({ id, fields }: { id: string; fields: Partial<CallRecord> }) => (await updateCall(id, fields)).call,
    onMutate: ({ id, fields }) => applyOptimistic(client, { kind: "update", id, fields }),
    onError: (_error, _input, snapshot) => restoreSnapshot(client, snapshot),
    onSettled: () => settle(client),
  });
}

/**
 * Deletes a call. "Not found" counts as done: when a first try reached the server but its answer
 * was lost, the retry finds the call already gone, which is what the user asked for.
 */
export async function deleteCallIdempotent(id: string): Promise<void> {
  try {
    await deleteCall(id);
  } catch (error) {
    if (isAPIError(error) && error.status === 404) return;
    throw error;
  }
}

export function useDeleteCall() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (id: string) => deleteCallIdempotent(id),
    onMutate: (id) => applyOptimistic(client, { kind: "delete", id }),
    onError: (_error, _id, snapshot) => restoreSnapshot(client, snapshot),
    onSettled: () => settle(client),
  });
}
