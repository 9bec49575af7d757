import { describe, expect, it } from "vitest";
import type { TrainingProgress } from "../api/training";
import {
  badgeTone,
  dashboardStats,
  detailDuration,
  historyDuration,
  progressTip,
  recentScoreBars,
  recommendedScenario,
  ringTone,
  skillTrendRows,
  trendOf,
  weeklyProgressText,
} from "./progress-view";

const progress = (changes: Partial<TrainingProgress> = {}): TrainingProgress => ({
  totalSessions: 5,
  averageScore: 72.4,
  currentStreak: 2,
  weeklyGoal: 3,
  recentScores: [],
  skillTrends: {},
  strengthAreas: [],
  weaknessAreas: [],
  ...changes,
});

describe("dashboardStats", () => {
  it.each<[string, TrainingProgress | null, ReturnType<typeof dashboardStats>, string]>([
    ["no progress record", null, { sessions: 0, averageScore: 0, streak: 0, weeklyProgress: 0 }, "0%"],
    ["over the goal stays at 100", progress({ totalSessions: 4 }), { sessions: 4, averageScore: 72, streak: 2, weeklyProgress: 100 }, "100%"],
    ["part of the goal", progress({ totalSessions: 2 }), { sessions: 2, averageScore: 72, streak: 2, weeklyProgress: 67 }, "67%"],
    ["a null average reads 0", progress({ averageScore: null }), { sessions: 5, averageScore: 0, streak: 2, weeklyProgress: 100 }, "100%"],
    ["a goal of 0", progress({ weeklyGoal: 0 }), { sessions: 5, averageScore: 72, streak: 2, weeklyProgress: null }, "--"],
    [
      "a missing goal",
      progress({ weeklyGoal: undefined as unknown as number }),
      { sessions: 5, averageScore: 72, streak: 2, weeklyProgress: null },
      "--",
    ],
  ])("%s", (_name, record, stats, weekly) => {
    expect(dashboardStats(record)).toEqual(stats);
    expect(weeklyProgressText(dashboardStats(record).weeklyProgress)).toBe(weekly);
  });
});

describe("recommendedScenario", () => {
  it.each([
    [["objectionHandling", "closing"], "skeptical"],
    [["discovery"], "technical"],
    [["valueArticulation"], "budget"],
    [["closing"], "executive"],
    [["rapport"], "comparison"],
    [["listening"], "skeptical"],
    [["toString"], "skeptical"],
    [[], null],
  ])("weakest %j recommends %s", (weaknessAreas, scenario) => {
    expect(recommendedScenario(progress({ weaknessAreas }))).toBe(scenario);
  });

  it("recommends nothing without a progress record", () => {
    expect(recommendedScenario(null)).toBeNull();
  });
});

describe("progressTip", () => {
  const label = (key: string) => `<${key}>`;
  it.each([
    ["no sessions yet", { totalSessions: 0, weaknessAreas: ["closing"] }, "firstSession", undefined],
    ["fewer than three", { totalSessions: 2, weaknessAreas: ["closing"] }, "moreSessions", undefined],
    ["a known weakness", { weaknessAreas: ["closing"] }, "focusArea", { skill: "<skills.closing>" }],
    ["an unknown weakness by its key", { weaknessAreas: ["empathy"] }, "focusArea", { skill: "empathy" }],
    ["a high average", { averageScore: 80 }, "excellent", undefined],
    ["otherwise", { averageScore: 79.9 }, "keepPracticing", undefined],
  ])("%s", (_name, changes, key, values) => {
    expect(progressTip(progress(changes), label)).toEqual({ key: `progress.recommendations.${key}`, values });
  });
});

describe("trends and score colours", () => {
  it.each([
    [70, undefined, "flat"],
    [70, 60, "up"],
    [60, 70, "down"],
    [70, 70, "flat"],
  ] as const)("%s after %s is %s", (current, previous, trend) => {
    expect(trendOf(current, previous)).toBe(trend);
  });

  it.each([
    [100, "emerald", "emerald"],
    [80, "emerald", "emerald"],
    [79, "emerald", "amber"],
    [70, "emerald", "amber"],
    [69, "amber", "amber"],
    [60, "amber", "amber"],
    [59, "amber", "red"],
    [50, "amber", "red"],
    [49, "red", "red"],
    [-5, "red", "red"],
    [140, "emerald", "emerald"],
  ])("score %s is %s on a badge and %s on the ring", (score, badge, ring) => {
    expect(badgeTone(score)).toBe(badge);
    expect(ringTone(score)).toBe(ring);
  });

  it.each([null, undefined, Number.NaN, Number.POSITIVE_INFINITY])("no badge for %s", (score) => {
    expect(badgeTone(score)).toBeNull();
  });

  it("draws the last ten scores, clamped, with a floor height and the newest opaque", () => {
    const bars = recentScoreBars([1, 2, 3, 5, 49, 50, 69, 70, 90, 120, -4]);
    expect(bars.map((bar) => bar.score)).toEqual([2, 3, 5, 49, 50, 69, 70, 90, 100, 0]);
    expect(bars.map((bar) => bar.heightPercent)).toEqual([10, 10, 10, 49, 50, 69, 70, 90, 100, 10]);
    expect(bars.slice(3, 7).map((bar) => bar.color)).toEqual([
      "rgb(239, 68, 68)",
      "rgb(245, 158, 11)",
      "rgb(245, 158, 11)",
      "rgb(34, 197, 94)",
    ]);
    expect(bars.map((bar) => bar.newest)).toEqual([...Array(9).fill(false), true]);
  });
});

describe("skillTrendRows", () => {
  it("keeps known skills with scores, in order, with the latest value and its trend", () => {
    const rows = skillTrendRows({ closing: [40, 55], empathy: [90], discovery: [], listening: [130] });
    expect(rows.map(({ key, current, trend }) => ({ key, current, trend }))).toEqual([
      { key: "closing", current: 55, trend: "up" },
      { key: "listening", current: 100, trend: "flat" },
    ]);
  });
});

describe("durations", () => {
  it.each([
    [125, "2m", "2m 5s"],
    [59, "0m", "0m 59s"],
    [3600, "60m", "60m 0s"],
    [0, "--", "--"],
    [undefined, "--", "--"],
    [Number.NaN, "--", "--"],
  ])("%s seconds", (seconds, history, detail) => {
    expect(historyDuration(seconds)).toBe(history);
    expect(detailDuration(seconds)).toBe(detail);
  });
});
