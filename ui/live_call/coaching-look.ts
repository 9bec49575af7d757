// How coaching and talk time are drawn: labels and colour names by value.

export type Tone = "emerald" | "blue" | "amber" | "purple" | "primary" | "rose";

const COACHING_TYPES: Record<string, { label: string; tone: Tone }> = {
  positive_reinforcement: { label: "Great Progress", tone: "emerald" },
  strategic_nudge: { label: "Opportunity", tone: "blue" },
  corrective: { label: "Attention", tone: "amber" },
  phase_transition: { label: "Next Phase", tone: "purple" },
  momentum_update: { label: "Status", tone: "primary" },
};

/** A type the server adds later is drawn as a plain status card. */
export function coachingTypeLook(type: string): { label: string; tone: Tone } {
  return COACHING_TYPES[type] ?? COACHING_TYPES.momentum_update;
}

export function healthTone(health: number): Tone {
  if (health >= 70) return "emerald";
  if (health >= 40) return "amber";
  return "rose";
}

export function momentumLabel(momentum: string): string | null {
  switch (momentum) {
    case "positive":
      return "Momentum ↑";
    case "neutral":
      return "Steady";
    case "stalling":
      return "Needs push ↓";
    default:
      return null;
  }
}

/** The talk-time bar's colour; null hides the bar. */
export function talkTimeTone(percent: number): Tone | null {
  if (percent <= 0) return null;
  if (percent > 65) return "amber";
  if (percent < 35) return "blue";
  return "emerald";
}

export const COACHING_PERIOD_SECONDS = 30;

export function countdownProgress(secondsLeft: number): number {
  return Math.max(0, ((COACHING_PERIOD_SECONDS - secondsLeft) / COACHING_PERIOD_SECONDS) * 100);
}

/** The countdown's next value each second: down to 1, then round again. */
export function nextCountdown(secondsLeft: number): number {
  return secondsLeft <= 1 ? COACHING_PERIOD_SECONDS : secondsLeft - 1;
}

// Whole class names, so the style compiler sees every one it must generate.
export const TONE_TEXT: Record<Tone, string> = {
  emerald: "text-emerald-600 dark:text-emerald-400",
  blue: "text-blue-600 dark:text-blue-400",
  amber: "text-amber-600 dark:text-amber-400",
  purple: "text-purple-600 dark:text-purple-400",
  primary: "text-primary",
  rose: "text-rose-600 dark:text-rose-400",
};
export const TONE_BG: Record<Tone, string> = {
  emerald: "bg-emerald-500",
  blue: "bg-blue-500",
  amber: "bg-amber-500",
  purple: "bg-purple-500",
  primary: "bg-primary",
  rose: "bg-rose-500",
};
export const TONE_SOFT: Record<Tone, string> = {
  emerald: "bg-emerald-500/10 border-emerald-500/30",
  blue: "bg-blue-500/10 border-blue-500/30",
  amber: "bg-amber-500/10 border-amber-500/30",
  purple: "bg-purple-500/10 border-purple-500/30",
  primary: "bg-primary/10 border-primary/30",
  rose: "bg-rose-500/10 border-rose-500/30",
};
