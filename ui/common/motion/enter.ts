// Enter effects as CSS animations: the element starts from an offset, scale or transparency and
// settles where it is laid out. The keyframes live in motion.css; these helpers only fill in the
// custom properties, so nothing runs script per frame.
import type { CSSProperties } from "react";

/** The ease-out curve the screens share for things that arrive. */
export const EASE_OUT_EXPO = "cubic-bezier(0.16, 1, 0.3, 1)";
export const EASE_OUT = "cubic-bezier(0, 0, 0.58, 1)";
/** A settle with a small overshoot, for marks that spring into place. */
export const SPRING_SETTLE = "cubic-bezier(0.34, 1.56, 0.64, 1)";

export interface EnterFrom {
  /** Starting opacity (1 when left out: no fade). */
  opacity?: number;
  /** Starting offset in px. */
  x?: number;
  y?: number;
  /** Starting scale. */
  scale?: number;
  durationMs: number;
  delayMs?: number;
  ease?: string;
}

/** Custom properties read by the `motion-enter` / `motion-exit` classes. */
export function motionVars(from: EnterFrom): CSSProperties {
  return {
    "--motion-opacity": from.opacity ?? 1,
    "--motion-x": `${from.x ?? 0}px`,
    "--motion-y": `${from.y ?? 0}px`,
    "--motion-scale": from.scale ?? 1,
    "--motion-duration": `${from.durationMs}ms`,
    "--motion-delay": `${from.delayMs ?? 0}ms`,
    "--motion-ease": from.ease ?? EASE_OUT,
  } as CSSProperties;
}

export const enterClass = "motion-enter";
export const exitClass = "motion-exit";

/** What an element that enters and leaves (see usePresence) is doing now. */
export interface PresenceState {
  exiting: boolean;
  /** Off for an element that was there from the start and should not play its enter effect. */
  animate?: boolean;
}

/** The class of an element that enters and leaves: its enter effect, or its exit effect while leaving. */
export function presenceClass({ exiting, animate = true }: PresenceState): string | undefined {
  return exiting ? exitClass : animate ? enterClass : undefined;
}

/** The custom properties for presenceClass: the enter effect starts from `from`, the exit one ends at `to`. */
export function presenceVars({ exiting, animate = true }: PresenceState, from: EnterFrom, to: EnterFrom = from): CSSProperties | undefined {
  return exiting ? motionVars(to) : animate ? motionVars(from) : undefined;
}

/**
 * The classes of a block that opens from no height and closes back to none (a grid row growing
 * from 0fr to 1fr, so it ends at whatever height its content needs). Its one child must let its
 * content be clipped: give it `min-h-0 overflow-hidden`. Style it with motionVars for the timing.
 */
export function collapseClass({ exiting, animate = true }: PresenceState): string {
  return exiting ? "grid motion-collapse" : animate ? "grid motion-expand" : "grid";
}

/** Props for an element that plays its enter effect once, when it mounts (and has no classes of its own). */
export function enterFrom(from: EnterFrom): { className: string; style: CSSProperties } {
  return { className: enterClass, style: motionVars(from) };
}
