// Keeps an element mounted while it plays its exit effect. React removes an element the moment
// it is no longer rendered; an exit animation needs it a little longer. The element is dropped
// when its own animation ends, or after the exit's duration at the latest: engines that fire no
// animationend (jsdom, a hidden window) never keep it forever. With reduced motion it goes at once.
import { useCallback, useEffect, useState, type AnimationEvent } from "react";
import { useReducedMotion } from "./reduced-motion";

export interface Presence {
  /** Render the element while this is true. */
  mounted: boolean;
  /** The element is leaving: give it its exit effect. */
  exiting: boolean;
  /** False for an element shown from the start when `animateInitial` is off: no enter effect. */
  animate: boolean;
  /** Put on the animated element: ends the exit as soon as its own animation does. */
  onAnimationEnd: (event: AnimationEvent) => void;
}

/**
 * `value` while `live`; once it is not, the value of the last render where it was, so a leaving
 * element keeps showing what it showed (use with values that compare by identity: text, numbers).
 */
export function useHeldWhile<T>(value: T, live: boolean): T {
  const [held, setHeld] = useState(value);
  if (live && held !== value) setHeld(value);
  return live ? value : held;
}

export function usePresence(present: boolean, exitMs: number, { animateInitial = true } = {}): Presence {
  const reduced = useReducedMotion();
  const [mounted, setMounted] = useState(present);
  const [previous, setPrevious] = useState(present);
  const [toggled, setToggled] = useState(false);
  if (previous !== present) {
    // Derived from the last render's props, the way React recommends, so an element that
    // returns mid-exit simply stays.
    setPrevious(present);
    setToggled(true);
    if (present) setMounted(true);
  }
  const exiting = mounted && !present;

  useEffect(() => {
    if (!exiting) return;
    const timer = window.setTimeout(() => setMounted(false), reduced ? 0 : exitMs);
    return () => window.clearTimeout(timer);
  }, [exiting, reduced, exitMs]);

  const onAnimationEnd = useCallback(
    (event: AnimationEvent) => {
      if (exiting && event.target === event.currentTarget) setMounted(false);
    },
    [exiting],
  );

  return { mounted: mounted || present, exiting, animate: animateInitial || toggled, onAnimationEnd };
}
