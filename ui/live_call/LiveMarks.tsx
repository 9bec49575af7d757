// The live call's small moving marks; each is still when the window is in the background.
import clsx from "clsx";
import { useWindowFocused } from "./use-window-focus";

export function StatusDot({ paused }: { paused: boolean }) {
  const focused = useWindowFocused();
  return (
    <span className="relative inline-flex h-2.5 w-2.5" data-testid="status-dot">
      {!paused && focused && <span className="animate-live-halo absolute inset-0 rounded-full bg-rose-500" aria-hidden />}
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
