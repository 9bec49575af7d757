// What the practice screens derive from the progress record and scores: the figures, the
// recommendation, the tip, trends, colours and durations. Every score is clamped to 0–100
// before it reaches a colour, a width or a label.
import type { ScenarioType, TrainingProgress } from "../api/training";
import { scenarioForWeakness, skillRow, type Tone } from "./scenario-catalog";

export interface DashboardStats {
  sessions: number;
  averageScore: number;
  streak: number;
  /** Whole percent of the weekly goal reached, at most 100; null when there is no goal to measure against. */
  weeklyProgress: number | null;
}

const finite = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);

export function clampScore(score: number): number {
  return Number.isFinite(score) ? Math.min(100, Math.max(0, score)) : 0;
}

export function dashboardStats(progress: TrainingProgress | null): DashboardStats {
  if (!progress) return { sessions: 0, averageScore: 0, streak: 0, weeklyProgress: 0 };
  const sessions = finite(progress.totalSessions);
  const goal = finite(progress.weeklyGoal);
  return {
    sessions,
    averageScore: Math.round(finite(progress.averageScore)),
    streak: finite(progress.currentStreak),
    weeklyProgress: goal > 0 ? Math.min(100, Math.round((sessions / goal) * 100)) : null,
  };
}

/** "--" when the goal is 0 or missing. */
export function weeklyProgressText(percent: number | null): string {
  return percent === null ? "--" : `${percent}%`;
}

export function recommendedScenario(progress: TrainingProgress | null): ScenarioType | null {
  const weakest = progress?.weaknessAreas?.[0];
  return weakest === undefined ? null : scenarioForWeakness(weakest);
}

export interface Tip {
  key: string;
  values?: Record<string, string>;
}

/** The skill's label key, or the raw key when the skill is not one the screens know. */
export function skillName(key: string, translate: (labelKey: string) => string): string {
  const row = skillRow(key);
  return row ? translate(row.labelKey) : key;
}

export function progressTip(progress: TrainingProgress, translate: (labelKey: string) => string): Tip {
  const sessions = finite(progress.totalSessions);
  if (sessions === 0) return { key: "progress.recommendations.firstSession" };
  if (sessions < 3) return { key: "progress.recommendations.moreSessions" };
  const weakest = progress.weaknessAreas?.[0];
  if (weakest !== undefined) return { key: "progress.recommendations.focusArea", values: { skill: skillName(weakest, translate) } };
  if (finite(progress.averageScore) >= 80) return { key: "progress.recommendations.excellent" };
  return { key: "progress.recommendations.keepPracticing" };
}

export type Trend = "up" | "down" | "flat";

export function trendOf(current: number, previous: number | undefined): Trend {
  if (previous === undefined || current === previous) return "flat";
  return current > previous ? "up" : "down";
}

export interface ScoreBar {
  score: number;
  heightPercent: number;
  color: string;
  newest: boolean;
}

export function scoreBarColor(score: number): string {
  if (score >= 70) return "rgb(34, 197, 94)";
  if (score >= 50) return "rgb(245, 158, 11)";
  return "rgb(239, 68, 68)";
}

/** The last ten scores as bars of the recent-scores strip, oldest first. */
export function recentScoreBars(scores: readonly number[]): ScoreBar[] {
  const recent = scores.slice(-10).map(clampScore);
  return recent.map((score, index) => ({
    score,
    heightPercent: Math.max(10, score),
    color: scoreBarColor(score),
    newest: index === recent.length - 1,
  }));
}

export interface SkillTrendRow {
  key: string;
  labelKey: string;
  tone: Tone;
  current: number;
  trend: Trend;
}

/** Skills with at least one score, in the record's order; unknown skills are skipped. */
export function skillTrendRows(trends: Record<string, number[]> | undefined): SkillTrendRow[] {
  return Object.entries(trends ?? {}).flatMap(([key, values]) => {
    const row = skillRow(key);
    if (!row || !Array.isArray(values) || values.length === 0) return [];
    const current = clampScore(values[values.length - 1]);
    const previous = values.length > 1 ? clampScore(values[values.length - 2]) : undefined;
    return [{ key, labelKey: row.labelKey, tone: row.tone, current: Math.round(current), trend: trendOf(current, previous) }];
  });
}

/** The dashboard's session badge: emerald from 70, amber from 50, red below; none without a finite score. */
export function badgeTone(score: number | null | undefined): Tone | null {
  if (typeof score !== "number" || !Number.isFinite(score)) return null;
  const clamped = clampScore(score);
  return clamped >= 70 ? "emerald" : clamped >= 50 ? "amber" : "red";
}

/** The score ring's colour: emerald from 80, amber from 60, red below. */
export function ringTone(score: number): Tone {
  const clamped = clampScore(score);
  return clamped >= 80 ? "emerald" : clamped >= 60 ? "amber" : "red";
}

const wholeSeconds = (seconds: number | null | undefined) =>
  typeof seconds === "number" && Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds) : 0;

/** "2m" for 125 s on the history list; "--" when missing or 0. */
export function historyDuration(seconds: number | null | undefined): string {
  const total = wholeSeconds(seconds);
  return total === 0 ? "--" : `${Math.floor(total / 60)}m`;
}

/** "2m 5s" for 125 s on the detail header; "--" when missing or 0. */
export function detailDuration(seconds: number | null | undefined): string {
  const total = wholeSeconds(seconds);
  return total === 0 ? "--" : `${Math.floor(total / 60)}m ${total % 60}s`;
}
