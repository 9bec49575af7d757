import { m } from "motion/react";
import { clampScore, ringTone } from "./progress-view";
import { TONE_CLASSES } from "./scenario-catalog";

const SIZE = 120;
const STROKE = 8;
const RADIUS = (SIZE - STROKE) / 2;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

/** The overall score as an arc from the top, clockwise, over a grey ring. */
export function ScoreRing({ score }: { score: number }) {
  const value = clampScore(score);
  const tone = TONE_CLASSES[ringTone(value)].text;
  return (
    <div className="relative h-[120px] w-[120px] shrink-0" role="img" aria-label={`${Math.round(value)}/100`}>
      <svg width={SIZE} height={SIZE} viewBox={`0 0 ${SIZE} ${SIZE}`} className="-rotate-90">
        <circle cx={SIZE / 2} cy={SIZE / 2} r={RADIUS} fill="none" strokeWidth={STROKE} className="stroke-muted" />
        <m.circle
          cx={SIZE / 2}
          cy={SIZE / 2}
          r={RADIUS}
          fill="none"
          strokeWidth={STROKE}
          strokeLinecap="round"
          stroke="currentColor"
          className={tone}
          strokeDasharray={CIRCUMFERENCE}
          initial={{ strokeDashoffset: CIRCUMFERENCE }}
          animate={{ strokeDashoffset: CIRCUMFERENCE * (1 - value / 100) }}
          transition={{ duration: 1, ease: "easeOut" }}
        />
      </svg>
      <div className="absolute inset-0 flex flex-col items-center justify-center">
        <span className={`text-3xl font-bold tabular-nums ${tone}`}>{Math.round(value)}</span>
        <span className="text-xs text-muted-foreground">/100</span>
      </div>
    </div>
  );
}
