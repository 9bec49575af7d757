// Whether the user asked the system for less motion, followed live.
import { useSyncExternalStore } from "react";

const QUERY = "(prefers-reduced-motion: reduce)";

function media(): MediaQueryList | undefined {
  // jsdom and very old engines have no matchMedia: they get the full motion.
  return typeof window !== "undefined" && typeof window.matchMedia === "function" ? window.matchMedia(QUERY) : undefined;
}

function subscribe(notify: () => void): () => void {
  const list = media();
  list?.addEventListener?.("change", notify);
  return () => list?.removeEventListener?.("change", notify);
}

/** True while the system asks for reduced motion; animations then end at once. */
export function prefersReducedMotion(): boolean {
  return media()?.matches ?? false;
}

export function useReducedMotion(): boolean {
  return useSyncExternalStore(subscribe, prefersReducedMotion, () => false);
}
