// The server-state cache and its policy: defaults for every query, and the overrides the
// owning screens need, registered by key prefix so screens only name their key.
import { QueryClient, type Query } from "@tanstack/react-query";
import { queryKeys } from "./query-keys";

const SECOND = 1000;
const MINUTE = 60 * SECOND;

/** 1 s, 2 s, 4 s … doubling, never more than 30 s. */
export function retryDelay(retryIndex: number): number {
  return Math.min(SECOND * 2 ** retryIndex, 30 * SECOND);
}

function searchHasText(query: Query): boolean {
  const params = query.queryKey[2] as { query?: string } | undefined;
  return Boolean(params?.query?.trim());
}

function briefHasProduct(query: Query): boolean {
  return query.queryKey[2] !== "empty";
}

export function createQueryClient(): QueryClient {
  const client = new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: MINUTE,
        gcTime: 5 * MINUTE,
        retry: 2,
        retryDelay,
        refetchOnWindowFocus: true,
        refetchOnReconnect: true,
      },
      mutations: { retry: 1, retryDelay },
    },
  });

  client.setQueryDefaults(queryKeys.settings.user, { staleTime: 5 * SECOND, gcTime: 5 * MINUTE });
  client.setQueryDefaults(["calls", "list"], { staleTime: 30 * SECOND });
  client.setQueryDefaults(["calls", "search"], { staleTime: MINUTE, gcTime: 5 * MINUTE, enabled: searchHasText });
  client.setQueryDefaults(["ai", "prepBrief"], {
    staleTime: 15 * MINUTE,
    gcTime: 30 * MINUTE,
    retry: 2,
    enabled: briefHasProduct,
  });
  client.setQueryDefaults(queryKeys.calendar.status, { staleTime: 30 * SECOND });
  client.setQueryDefaults(queryKeys.calendar.events({ days: 1, limit: 1 }), {
    refetchInterval: 5 * MINUTE,
    refetchOnWindowFocus: "always",
    staleTime: 2 * MINUTE,
    gcTime: 10 * MINUTE,
  });
  return client;
}

/**
 * Zub usually sits unfocused beside the call app, so the query library's own notion of focus
 * stays on the page's visibility: polls the screens ask for keep running and failed requests
 * keep retrying while another window has the focus. The desktop window's own focus, which
 * switching windows changes and visibility does not, only adds a refetch of what is stale (or
 * marked "always") when the user comes back, the same one the library runs on a visibility change.
 * Returns the function that stops listening.
 */
export function followWindowFocus(client: QueryClient, target: Window = window): () => void {
  const onFocus = () => client.getQueryCache().onFocus();
  target.addEventListener("focus", onFocus);
  return () => target.removeEventListener("focus", onFocus);
}

/** Runs `listener` each time the desktop window regains the focus. */
export function onWindowFocus(listener: () => void, target: Window = window): () => void {
  target.addEventListener("focus", listener);
  return () => target.removeEventListener("focus", listener);
}
