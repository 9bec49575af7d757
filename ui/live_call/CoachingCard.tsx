import { ArrowRightCircle, Compass, Gauge, Lightbulb, Sparkles, TriangleAlert } from "lucide-react";
import clsx from "clsx";
import { motionVars } from "../common/motion/enter";
import { fixedEnglish } from "../i18n/fixed-english";
import { CoachingCountdown } from "./CoachingCountdown";
import { coachingTypeLook, healthTone, momentumLabel, TONE_BG, TONE_SOFT, TONE_TEXT } from "./coaching-look";

const ICONS = {
  positive_reinforcement: Sparkles,
  strategic_nudge: Lightbulb,
  corrective: TriangleAlert,
  phase_transition: ArrowRightCircle,
  momentum_update: Gauge,
} as const;

export interface CoachingCardProps {
  message: string;
  context?: string;
  health: number;
  momentum: string;
  coachingType: string;
  suggestedQuestion?: string;
  /** The coaching the countdown to the next update counts from; left out before the first coaching. */
  countdownSince?: unknown;
  /** Whether the countdown runs (the call runs unpaused). */
  countdownRunning?: boolean;
}

const ARRIVE = motionVars({ opacity: 0, y: 8, durationMs: 400 });

export function CoachingCard({ message, context, health, momentum, coachingType, suggestedQuestion, countdownSince, countdownRunning = false }: CoachingCardProps) {
  const look = coachingTypeLook(coachingType);
  const Icon = ICONS[coachingType as keyof typeof ICONS] ?? Compass;
  const healthLook = healthTone(health);
  const momentumText = momentumLabel(momentum);
  return (
    <section
      key={message}
      style={ARRIVE}
      data-testid="coaching-card"
      data-source={countdownSince === undefined ? "opening" : "coach"}
      className={clsx("motion-enter relative w-full max-w-2xl overflow-hidden rounded-2xl border bg-card p-6 shadow-lg", TONE_SOFT[look.tone].split(" ")[1])}
    >
      <div className={clsx("absolute inset-x-0 top-0 h-1", TONE_BG[look.tone])} aria-hidden />
      <header className="mb-4 flex items-center justify-between gap-3">
        <span className={clsx("flex items-center gap-2 text-xs font-semibold uppercase tracking-wider", TONE_TEXT[look.tone])}>
          <Icon className="h-4 w-4" aria-hidden />
          {fixedEnglish(look.label)}
        </span>
        <span className={clsx("flex items-center gap-2 rounded-full border px-2.5 py-0.5 text-xs font-medium", TONE_SOFT[healthLook])}>
          <span className={clsx("font-semibold tabular-nums", TONE_TEXT[healthLook])} data-testid="call-health">
            {health}
          </span>
          {momentumText && <span className="text-muted-foreground">{fixedEnglish(momentumText)}</span>}
        </span>
      </header>
      <p className="select-text text-xl font-semibold leading-snug text-card-foreground">{message}</p>
      {context && <p className="mt-2 select-text text-sm text-muted-foreground">{context}</p>}
      {suggestedQuestion && (
        <div className="mt-4 rounded-xl border border-border bg-muted/60 p-3">
          <p className="text-xs font-semibold uppercase tracking-wider text-muted-foreground">{fixedEnglish("Try asking")}</p>
          <p className="mt-1 select-text text-sm font-medium">“{suggestedQuestion}”</p>
        </div>
      )}
      {/* One line high whatever it holds, and contained: the countdown's tick every second lays out this line alone. */}
      <footer className="mt-5 flex h-4 items-center justify-between gap-3 text-xs text-muted-foreground [contain:strict]">
        <span>{fixedEnglish("Zub AI Coach")}</span>
        {countdownSince !== undefined && <CoachingCountdown since={countdownSince} running={countdownRunning} fill={TONE_BG[look.tone]} />}
      </footer>
    </section>
  );
}
