import { describe, expect, it } from "vitest";
import { computeProgress, dayStreak } from "./practice-progress.js";
import type { TrainingCall } from "../domain/training-call.js";

const DAY = 24 * 60 * 60 * 1000;
const NOW = Date.parse("2026-06-10T12:00:00.000Z");

const line = { id: "l1", text: "Hello", speaker: "user", isFinal: true, confidence: 1, timestamp: NOW };

const session = (daysAgo: number, skills?: Record<string, number>, spoken = true): TrainingCall => {
  const overallScore = skills ? Math.round(Object.values(skills).reduce((a, b) => a + b, 0) / Object.values(skills).length) : null;
  return {
    id: `s${daysAgo}`,
    scenario: {},
    createdAt: new Date(NOW - daysAgo * DAY).toISOString(),
    transcript: spoken ? [line] : [],
    overallScore,
    analysis: skills ? { skillScores: skills } : null,
  };
};

describe("dayStreak", () => {
  it.each([
    ["today and the two days before", [0, 1, 2], 3],
    ["yesterday only, nothing yet today", [1], 1],
    ["a gap breaks the streak", [0, 2, 3], 1],
    ["nothing since two days ago", [2, 3], 0],
    ["no sessions", [], 0],
  ])("%s", (_name, daysAgo, streak) => {
    expect(dayStreak(daysAgo.map((d) => NOW - d * DAY), NOW)).toBe(streak);
  });
});

describe("dayStreak in a time zone", () => {
  // 23:30 UTC on 9 June is 10 June in Madrid and 9 June in New York; "now", 02:00 UTC on
  // 11 June, is still 10 June in New York.
  const late = Date.parse("2026-06-09T23:30:00.000Z");
  const earlier = Date.parse("2026-06-08T12:00:00.000Z");
  const now = Date.parse("2026-06-11T02:00:00.000Z");
  it.each([
    ["UTC: nothing today or yesterday", undefined, 0],
    ["Madrid: yesterday, with a gap before it", "Europe/Madrid", 1],
    ["New York: yesterday and the day before", "America/New_York", 2],
  ])("%s", (_name, zone, streak) => {
    expect(dayStreak([late, earlier], now, zone)).toBe(streak);
  });
});

describe("computeProgress", () => {
  it("reports totals, scores oldest first and skill trends", () => {
    const progress = computeProgress(
      [session(0, { discovery: 90, closing: 40 }), session(1), session(2, { discovery: 70, closing: 50 })],
      NOW,
    );
    expect(progress).toEqual({
      totalSessions: 3,
      averageScore: 62.5,
      currentStreak: 3,
      weeklyGoal: 3,
      recentScores: [60, 65],
      skillTrends: { discovery: [70, 90], closing: [50, 40] },
      strengthAreas: ["discovery"],
      weaknessAreas: ["closing"],
    });
  });

  it("has no average before any session is scored", () => {
    expect(computeProgress([session(0)], NOW)).toMatchObject({ totalSessions: 1, averageScore: null, recentScores: [], skillTrends: {} });
  });

  it("counts only sessions in which something was said", () => {
    // Today's and yesterday's starts failed before a word: they neither count nor keep the streak.
    const progress = computeProgress([session(0, undefined, false), session(1, undefined, false), session(2), session(3)], NOW);
    expect(progress).toMatchObject({ totalSessions: 2, currentStreak: 0 });
  });

  it("keeps the last ten scores", () => {
    const sessions = Array.from({ length: 12 }, (_, i) => session(i, { discovery: 50 + i }));
    expect(computeProgress(sessions, NOW).recentScores).toEqual([59, 58, 57, 56, 55, 54, 53, 52, 51, 50]);
  });
});
