import { describe, expect, it } from "vitest";
import { analyzePractice } from "./practice-analysis.js";
import type { TrainingCall } from "../domain/training-call.js";

const session = (lines: Array<["user" | "ai", string]>): TrainingCall => ({
  id: "t1",
  scenario: { type: "budget", difficulty: "hard" },
  createdAt: "2026-01-01T00:00:00.000Z",
  transcript: lines.map(([speaker, text], i) => ({ speaker, text, timestamp: 1_700_000_000_000 + i * 1000 })),
  overallScore: null,
  analysis: null,
});

const strong = session([
  ["ai", "Why should I care? It's too expensive."],
  ["user", "Thanks for asking, I understand. Customers save 10 hours a week. What does reporting cost you today?"],
  ["ai", "Maybe twenty hours."],
  ["user", "That makes sense. How do you decide on tools like this?"],
  ["ai", "My boss decides."],
  ["user", "Shall we schedule a trial with your boss next week?"],
]);
const weak = session([
  ["ai", "It's too expensive."],
  ["user", "Well it has dashboards exports alerts integrations and many many other features that everybody likes and that we built over many years with a big team of engineers who worked very hard on it and there is more to say about each of them including the settings and the admin pages and the reports and the exports and the mobile app and the billing"],
  ["ai", "Not sure."],
  ["user", "Ok."],
]);

describe("analyzePractice", () => {
  it("refuses sessions where the salesperson said less than two things", () => {
    expect(analyzePractice(session([["ai", "Hello?"], ["user", "Hi"]]), "en")).toBeNull();
  });

  it("scores a salesperson who asks, acknowledges and closes above one who lectures", () => {
    const good = analyzePractice(strong, "en")!;
    const bad = analyzePractice(weak, "en")!;
    expect(good.overallScore).toBeGreaterThan(bad.overallScore);
    for (const skill of ["discovery", "objectionHandling", "rapport", "closing"] as const) {
      expect(good.skillScores[skill]).toBeGreaterThan(bad.skillScores[skill]);
    }
  });

  it("explains the score with evidence", () => {
    const good = analyzePractice(strong, "en")!;
    expect(good.strengths[0].examples.length).toBeGreaterThan(0);
    expect(good.keyMoments).toContainEqual(expect.objectContaining({ type: "strong", title: "Objection handled" }));
    expect(good.keyMoments).toContainEqual(expect.objectContaining({ type: "strong", title: "Close attempt" }));
    const bad = analyzePractice(weak, "en")!;
    expect(bad.keyMoments.map((m) => m.title)).toEqual(["Objection left open", "Objection left open", "Long monologue"]);
    expect(bad.areasToImprove[0].suggestions).toHaveLength(2);
    expect(bad.suggestedScenarios.length).toBeGreaterThan(0);
  });

  it("keeps every score within 0–100 and the overall score their mean", () => {
    const analysis = analyzePractice(strong, "en")!;
    const scores = Object.values(analysis.skillScores);
    expect(scores.every((s) => s >= 0 && s <= 100)).toBe(true);
    expect(analysis.overallScore).toBe(Math.round(scores.reduce((a, b) => a + b, 0) / scores.length));
  });

  it("writes the summary in Spanish", () => {
    expect(analyzePractice(strong, "es")!.summary).toMatch(/^Practicaste/);
  });
});
