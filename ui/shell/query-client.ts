// The server-state cache and its policy: defaults for every query, and the overrides the
// owning screens need, registered by key prefix so screens only name their key.
import { focusManager, QueryClient, type Query } from "@tanstack/react-query";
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
 * The query library counts the page as focused by its visibility, which switching between desktop
 * windows does not change. The window's own focus and blur do change, so they drive it too, and
 * stale queries are refetched when the user comes back to the app.
 */
export function followWindowFocus(target: Window = window): void {
  focusManager.setEventListener((setFocused) => {
    const onFocus = () => setFocused(true);
    const onBlur = () => setFocused(false);
    const onVisibility = () => setFocused(target.document.visibilityState !== "hidden");
    target.addEventListener("focus", onFocus);
    target.addEventListener("blur", onBlur);
    target.document.addEventListener("visibilitychange", onVisibility);
    return () => {
      target.removeEventListener("focus", onFocus);
      target.removeEventListener("blur", onBlur);
      target.document.removeEventListener("visibilitychange", onVisibility);
    };
  });
}
