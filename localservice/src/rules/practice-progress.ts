// Practice progress: totals, the day streak, recent scores and per-skill trends, and the
// strongest and weakest skills by their recent average.
import type { TrainingCall } from "../domain/training-call.js";
import { SKILLS, type Skill } from "./skills.js";

export const WEEKLY_GOAL = 3;
const TREND_LENGTH = 10;
const RECENT_FOR_AREAS = 3;
const STRONG_FROM = 70;
const DAY_MS = 24 * 60 * 60 * 1000;

export interface TrainingProgress {
  totalSessions: number;
  averageScore: number | null;
  currentStreak: number;
  weeklyGoal: number;
  recentScores: number[];
  skillTrends: Partial<Record<Skill, number[]>>;
  strengthAreas: Skill[];
  weaknessAreas: Skill[];
}

/** A session counts once something was said in it; a start that failed or was abandoned is not practice. */
export function wasSpoken(session: TrainingCall): boolean {
  return Array.isArray(session.transcript) && session.transcript.length > 0;
}

/**
 * `timeZone` (an IANA name, already checked with `isTimeZone`) decides where a day begins; UTC
 * without one. Sessions with no transcript count for nothing.
 */
export function computeProgress(all: readonly TrainingCall[], now: number, timeZone?: string): TrainingProgress {
  const sessions = all.filter(wasSpoken);
  const oldestFirst = [...sessions].sort((a, b) => a.createdAt.localeCompare(b.createdAt));
  const scored = oldestFirst.filter((s) => typeof s.overallScore === "number" && s.analysis);
  const scores = scored.map((s) => s.overallScore as number);

  const skillTrends: Partial<Record<Skill, number[]>> = {};
  for (const skill of SKILLS) {
    const values = scored
      .map((s) => (s.analysis as { skillScores?: Record<string, number> }).skillScores?.[skill])
      .filter((v): v is number => typeof v === "number");
    if (values.length) skillTrends[skill] = values.slice(-TREND_LENGTH);
  }
  const recentAverage = (skill: Skill) => {
    const recent = (skillTrends[skill] ?? []).slice(-RECENT_FOR_AREAS);
    return recent.reduce((a, b) => a + b, 0) / recent.length;
  };
  const measured = SKILLS.filter((s) => skillTrends[s]);

  return {
    totalSessions: sessions.length,
    averageScore: scores.length ? Math.round((scores.reduce((a, b) => a + b, 0) / scores.length) * 10) / 10 : null,
    currentStreak: dayStreak(sessions.map((s) => Date.parse(s.createdAt)), now, timeZone),
    weeklyGoal: WEEKLY_GOAL,
    recentScores: scores.slice(-TREND_LENGTH),
    skillTrends,
    strengthAreas: measured.filter((s) => recentAverage(s) >= STRONG_FROM).sort((a, b) => recentAverage(b) - recentAverage(a)),
    weaknessAreas: measured.filter((s) => recentAverage(s) < STRONG_FROM).sort((a, b) => recentAverage(a) - recentAverage(b)),
  };
}

export function isTimeZone(name: string): boolean {
  try {
    new Intl.DateTimeFormat("en-US", { timeZone: name });
    return true;
  } catch {
    return false;
  }
}

/** A running number of the calendar day an instant falls on in the zone (UTC without one). */
function dayNumber(time: number, zone: Intl.DateTimeFormat | null): number {
  if (!zone) return Math.floor(time / DAY_MS);
  const parts = Object.fromEntries(zone.formatToParts(time).map((part) => [part.type, part.value]));
  return Math.floor(Date.UTC(Number(parts.year), Number(parts.month) - 1, Number(parts.day)) / DAY_MS);
}

/** Consecutive days with practice, ending today, or yesterday when today has none yet. */
export function dayStreak(times: readonly number[], now: number, timeZone?: string): number {
  const zone = timeZone ? new Intl.DateTimeFormat("en-US", { timeZone, year: "numeric", month: "numeric", day: "numeric" }) : null;
  const days = new Set(times.filter((t) => !Number.isNaN(t)).map((t) => dayNumber(t, zone)));
  let day = dayNumber(now, zone);
  if (!days.has(day)) day -= 1;
  let streak = 0;
  while (days.has(day)) {
    streak++;
    day--;
  }
  return streak;
}
