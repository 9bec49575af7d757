// The live call's small moving marks; each is still when the window is in the background.
import clsx from "clsx";
import { useReducedMotion } from "../common/motion/reduced-motion";
import { useWindowFocused } from "../shell/use-window-focus";

/**
 * The recording dot. Its halo shows on every other second of the call clock: it changes in the
 * redraw the clock makes anyway, so a running call costs no frames of its own for it (a CSS
 * animation would keep the page drawing at full rate for the whole call).
 */
export function StatusDot({ paused, seconds }: { paused: boolean; seconds: number }) {
  const still = useReducedMotion();
  const halo = useWindowFocused() && !still && !paused && Math.floor(seconds) % 2 === 0;
  return (
    // Its size is fixed, so the halo coming and going lays out nothing around it. Paint is not
    // contained: the halo is drawn past the dot's box.
    <span className="relative inline-flex h-2.5 w-2.5 [contain:size_layout_style]" data-testid="status-dot">
      {/* Always there, shown or hidden: an element coming and going every second made WebKit
          redraw far more of the page than the halo's few pixels (measured: ~2.5 % of a core). */}
      <span
        className="absolute inset-0 scale-[2.2] rounded-full bg-rose-500/30"
        style={{ visibility: halo ? "visible" : "hidden" }}
        aria-hidden
        data-testid="status-halo"
      />
      <span className={clsx("relative h-2.5 w-2.5 rounded-full", paused ? "bg-amber-500" : "bg-rose-500")} />
    </span>
  );
}

export function BreathingDots() {
  const focused = useWindowFocused();
  return (
    <span className="inline-flex gap-1" aria-hidden>
      {[0, 1, 2].map((index) => (
        <span
          key={index}
          className={clsx("h-1.5 w-1.5 rounded-full bg-primary", focused && "animate-live-breathe")}
          style={{ animationDelay: `${index * 0.2}s` }}
        />
      ))}
    </span>
  );
}

/** Turns once every 2 s while the window is in front. */
export function useTurning(): string {
  return useWindowFocused() ? "animate-live-turn" : "";
}
