// The call page's readings of deal health: the lead rating, the four criteria and the outcome label.

export type LeadRating = "hot" | "warm" | "lukewarm" | "cold";

/** Label key (namespace `call`) and colour class of each rating. */
export const LEAD_RATINGS: Record<LeadRating, { key: string; colour: string }> = {
  hot: { key: "leadQualification.hot", colour: "text-emerald-600 dark:text-emerald-400" },
  warm: { key: "leadQualification.warm", colour: "text-amber-600 dark:text-amber-400" },
  lukewarm: { key: "leadQualification.lukewarm", colour: "text-orange-600 dark:text-orange-400" },
  cold: { key: "leadQualification.cold", colour: "text-red-600 dark:text-red-400" },
};

export function leadRating(health: number): LeadRating {
  if (health >= 80) return "hot";
  if (health >= 60) return "warm";
  if (health >= 40) return "lukewarm";
  return "cold";
}

export interface Criterion {
  id: "budget" | "authority" | "need" | "timeline";
  mark: string;
  threshold: number;
}

export const CRITERIA: readonly Criterion[] = [
  { id: "budget", mark: "💰", threshold: 70 },
  { id: "authority", mark: "👤", threshold: 60 },
  { id: "need", mark: "🎯", threshold: 50 },
  { id: "timeline", mark: "⏰", threshold: 65 },
];

export function litCriteria(health: number): Criterion["id"][] {
  return CRITERIA.filter((criterion) => health >= criterion.threshold).map((criterion) => criterion.id);
}

export type OutcomeLabel = "strong" | "moderate" | "atRisk";

export function clampPercent(value: number): number {
  return Number.isFinite(value) ? Math.min(100, Math.max(0, value)) : 0;
}

export function outcomeLabel(health: number): OutcomeLabel {
  const clamped = clampPercent(health);
  return clamped >= 70 ? "strong" : clamped >= 40 ? "moderate" : "atRisk";
}

/** Where a moment sits on the timeline, 0–100 %; a call of no length puts every moment at 0. */
export function timelinePercent(timestamp: number, duration: number): number {
  if (!(duration > 0) || !Number.isFinite(timestamp)) return 0;
  return clampPercent((timestamp / duration) * 100);
}

/** Minutes and two-digit seconds with no hours part: 3725 s gives "62:05". */
export function minutesSeconds(totalSeconds: number): string {
  const seconds = Number.isFinite(totalSeconds) && totalSeconds > 0 ? Math.floor(totalSeconds) : 0;
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

/** Transcript segments carry their offset from the call's start in milliseconds. */
export function segmentSeconds(timestamp: number | undefined): number {
  return typeof timestamp === "number" && Number.isFinite(timestamp) ? timestamp / 1000 : 0;
}
