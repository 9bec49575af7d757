// The seconds to the next coaching update, for display only (the controller decides when
// coaching is asked for). It counts on its own, so its tick redraws only itself.
import { useEffect, useState } from "react";
import clsx from "clsx";
import { fixedEnglish } from "../i18n/fixed-english";
import { COACHING_PERIOD_SECONDS, countdownProgress, nextCountdown } from "./coaching-look";

export interface CoachingCountdownProps {
  /** The coaching counted from: a new one starts the count again. */
  since: unknown;
  running: boolean;
  /** The class of the progress bar's fill. */
  fill: string;
}

export function CoachingCountdown({ since, running, fill }: CoachingCountdownProps) {
  const [counted, setCounted] = useState({ since, seconds: COACHING_PERIOD_SECONDS });
  // A new coaching restarts the count within the same render.
  const seconds = counted.since === since ? counted.seconds : COACHING_PERIOD_SECONDS;
  if (counted.since !== since) setCounted({ since, seconds: COACHING_PERIOD_SECONDS });
  useEffect(() => {
    if (!running) return;
    const timer = setInterval(() => setCounted((current) => ({ since: current.since, seconds: nextCountdown(current.seconds) })), 1000);
    return () => clearInterval(timer);
  }, [running]);
  return (
    <span className="flex items-center gap-2" data-testid="coaching-countdown">
      <span className="h-1 w-20 overflow-hidden rounded-full bg-muted">
        {/* Scaled rather than sized: a tick repaints the bar and lays out nothing. */}
        <span className={clsx("block h-full w-full origin-left", fill)} style={{ transform: `scaleX(${countdownProgress(seconds) / 100})` }} />
      </span>
      <span className="tabular-nums">{fixedEnglish(`${seconds}s`)}</span>
    </span>
  );
}
