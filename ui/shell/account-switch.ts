// Another account must never see the previous one's cached calls or settings, not even for one
// frame: the cache is cleared when the store changes user, before React draws the new user.
import type { QueryClient } from "@tanstack/react-query";
import type { AuthStore } from "../auth/auth-store";

export function clearCacheOnAccountSwitch(store: AuthStore, queryClient: QueryClient): () => void {
  let previous = store.getState().user?.id ?? null;
  return store.subscribe(() => {
    const current = store.getState().user?.id ?? null;
    if (previous !== null && current !== previous) queryClient.clear();
    previous = current;
  });
}
