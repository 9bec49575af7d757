import type { CSSProperties } from "react";
import { EASE_OUT, motionVars } from "../common/motion/enter";
import { clampScore, ringTone } from "./progress-view";
import { TONE_CLASSES } from "./scenario-catalog";

const SIZE = 120;
const STROKE = 8;
const RADIUS = (SIZE - STROKE) / 2;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;
const FILL = { ...motionVars({ durationMs: 1000, ease: EASE_OUT }), "--motion-from": CIRCUMFERENCE } as CSSProperties;

/** The overall score as an arc from the top, clockwise, over a grey ring. */
export function ScoreRing({ score }: { score: number }) {
  const value = clampScore(score);
  const tone = TONE_CLASSES[ringTone(value)].text;
  return (
    <div className="relative h-[120px] w-[120px] shrink-0" role="img" aria-label={`${Math.round(value)}/100`}>
      <svg width={SIZE} height={SIZE} viewBox={`0 0 ${SIZE} ${SIZE}`} className="-rotate-90">
        <circle cx={SIZE / 2} cy={SIZE / 2} r={RADIUS} fill="none" strokeWidth={STROKE} className="stroke-muted" />
        <circle
          cx={SIZE / 2}
          cy={SIZE / 2}
          r={RADIUS}
          fill="none"
          strokeWidth={STROKE}
          strokeLinecap="round"
          stroke="currentColor"
          className={`motion-fill-ring ${tone}`}
          strokeDasharray={CIRCUMFERENCE}
          style={{ ...FILL, strokeDashoffset: CIRCUMFERENCE * (1 - value / 100) }}
        />
      </svg>
      <div className="absolute inset-0 flex flex-col items-center justify-center">
        <span className={`text-3xl font-bold tabular-nums ${tone}`}>{Math.round(value)}</span>
        <span className="text-xs text-muted-foreground">/100</span>
      </div>
    </div>
  );
}
