// A mark that blinks, for indicators that say "live" while nothing else moves. A running CSS
// animation keeps the web view drawing at its full frame rate for as long as it runs (a few
// percent of a core even for a 10 px dot), so live marks switch state from one shared timer
// instead: every mark flips in the same task, so the page redraws once per second for all of
// them, and not at all while the window is in the background.
import { useSyncExternalStore } from "react";
import { useReducedMotion } from "../common/motion/reduced-motion";
import { useWindowFocused } from "./use-window-focus";

const BEAT_MS = 1000;
const listeners = new Set<() => void>();
let on = false;
let timer: number | undefined;

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  if (listeners.size === 1) {
    timer = window.setInterval(() => {
      on = !on;
      for (const notify of listeners) notify();
    }, BEAT_MS);
  }
  return () => {
    listeners.delete(listener);
    if (listeners.size > 0) return;
    window.clearInterval(timer);
    on = false;
  };
}

const stillSubscribe = () => () => {};
const phase = () => on;

/**
 * On and off once a second while `enabled` and the window is in front; otherwise off, and
 * always off for a user who asked the system for less motion.
 */
export function useBlink(enabled: boolean): boolean {
  const focused = useWindowFocused();
  const still = useReducedMotion();
  const running = enabled && focused && !still;
  const shown = useSyncExternalStore(running ? subscribe : stillSubscribe, phase);
  return running && shown;
}
