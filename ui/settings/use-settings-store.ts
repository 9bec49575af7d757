// Binds one SettingsStore to the settings screen: loaded when the screen opens and whenever the
// signed-in state changes; the product-context timer lives here and dies with the screen.
import { focusManager } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import type { ProductContext } from "../api/settings";
import { SettingsStore } from "./settings-store";

/** Quiet time after the last product-context edit before the whole context is saved. */
export const PRODUCT_CONTEXT_SAVE_DELAY_MS = 1000;

/** The record counts as fresh this long after it was read, as the settings query does. */
export const SETTINGS_FRESH_MS = 5000;

export function useSettingsStore(signedIn: boolean, makeStore: () => SettingsStore = () => new SettingsStore()) {
  const [store] = useState(makeStore);
  const state = useSyncExternalStore(store.subscribe, store.getState);

  useEffect(() => {
    if (signedIn) void store.load();
  }, [signedIn, store]);

  // Like every screen's server data, the record is read again when the window regains focus
  // and it is no longer fresh; typing in progress is replayed over it.
  useEffect(
    () =>
      focusManager.subscribe((focused) => {
        if (focused && signedIn && Date.now() - store.loadedAt > SETTINGS_FRESH_MS) void store.refresh();
      }),
    [signedIn, store],
  );

  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );

  /** Every product-context edit (typing, adding or removing an entry) restarts the timer. */
  const editProductContext = useCallback(
    (change: (context: ProductContext) => ProductContext) => {
      store.change("productContext", (context) => change(context ?? { company: "", product: "" }));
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
