// Binds one SettingsStore to the settings screen: loaded when the screen opens and whenever the
// signed-in state changes; the product-context timer lives here and dies with the screen.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import type { ProductContext } from "../api/settings";
import { SettingsStore } from "./settings-store";

/** Quiet time after the last product-context edit before the whole context is saved. */
export const PRODUCT_CONTEXT_SAVE_DELAY_MS = 1000;

export function useSettingsStore(signedIn: boolean, makeStore: () => SettingsStore = () => new SettingsStore()) {
  const [store] = useState(makeStore);
  const state = useSyncExternalStore(store.subscribe, store.getState);

  useEffect(() => {
    if (signedIn) void store.load();
  }, [signedIn, store]);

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
