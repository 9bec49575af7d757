// Binds one SettingsStore to the settings screen: loaded when the screen opens and whenever the
// signed-in state changes; every record it reads or saves is written into the shared settings
// cache, so a call opened right after a change starts from it. The product-context timer lives
// here; leaving the screen sends what is still waiting instead of dropping it.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import type { ProductContext } from "../api/settings";
import { onWindowFocus } from "../shell/query-client";
import { queryKeys } from "../shell/query-keys";
import { SettingsStore, type SettingsStoreOptions } from "./settings-store";

/** Quiet time after the last product-context edit before the whole context is saved. */
export const PRODUCT_CONTEXT_SAVE_DELAY_MS = 1000;

/** The record counts as fresh this long after it was read, as the settings query does. */
export const SETTINGS_FRESH_MS = 5000;

export type MakeSettingsStore = (options: SettingsStoreOptions) => SettingsStore;

export function useSettingsStore(
  signedIn: boolean,
  makeStore: MakeSettingsStore = (options) => new SettingsStore(undefined, options),
) {
  const client = useQueryClient();
  const [store] = useState(() => makeStore({ onRecord: (record) => client.setQueryData(queryKeys.settings.user, record) }));
  const state = useSyncExternalStore(store.subscribe, store.getState);

  useEffect(() => {
    if (signedIn) void store.load();
  }, [signedIn, store]);

  // Like every screen's server data, the record is read again when the window regains focus
  // and it is no longer fresh; pending edits stay laid over it.
  useEffect(
    () =>
      onWindowFocus(() => {
        if (signedIn && Date.now() - store.loadedAt > SETTINGS_FRESH_MS) void store.refresh();
      }),
    [signedIn, store],
  );

  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
      timer.current = null;
      // Typing not yet sent (the product context's quiet second, an improved prompt never left)
      // would be lost with the screen.
      void store.flush();
    },
    [store],
  );

  /** Every product-context edit (typing, adding or removing an entry) restarts the timer. */
  const editProductContext = useCallback(
    (part: Partial<ProductContext>) => {
      store.editPart("productContext", part);
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        timer.current = null;
        void store.save(["productContext"]);
      }, PRODUCT_CONTEXT_SAVE_DELAY_MS);
    },
    [store],
  );

  return { store, state, editProductContext };
}
