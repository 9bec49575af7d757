import { dealHealthOf } from "./call-list";
import { leadRating, litCriteria, minutesSeconds, outcomeLabel, segmentSeconds, timelinePercent } from "./lead-qualification";

describe("readings of deal health", () => {
  it.each([
    [100, "hot", "strong", ["budget", "authority", "need", "timeline"]],
    [80, "hot", "strong", ["budget", "authority", "need", "timeline"]],
    [79, "warm", "strong", ["budget", "authority", "need", "timeline"]],
    [70, "warm", "strong", ["budget", "authority", "need", "timeline"]],
    [65, "warm", "moderate", ["authority", "need", "timeline"]],
    [60, "warm", "moderate", ["authority", "need"]],
    [59, "lukewarm", "moderate", ["need"]],
    [50, "lukewarm", "moderate", ["need"]],
    [40, "lukewarm", "moderate", []],
    [39, "cold", "atRisk", []],
    [-5, "cold", "atRisk", []],
  ])("health %s: %s lead, %s outcome, lit %j", (health, rating, outcome, lit) => {
    expect(leadRating(health)).toBe(rating);
    expect(outcomeLabel(health)).toBe(outcome);
    expect(litCriteria(health)).toEqual(lit);
  });

  it("reads a missing or zero health as 50", () => {
    expect([dealHealthOf({}), dealHealthOf({ dealHealth: 0 }), dealHealthOf({ dealHealth: 12 })]).toEqual([50, 50, 12]);
  });

  it.each([
    [30, 60, 50],
    [90, 60, 100],
    [-3, 60, 0],
    [10, 0, 0],
    [10, Number.NaN, 0],
  ])("a moment at %s s of a %s s call sits at %s %%", (timestamp, duration, percent) => {
    expect(timelinePercent(timestamp, duration)).toBe(percent);
  });

  it("shows minutes without hours and reads segment times in milliseconds", () => {
    expect([minutesSeconds(3725), minutesSeconds(59), minutesSeconds(-1)]).toEqual(["62:05", "0:59", "0:00"]);
    expect([segmentSeconds(75_000), segmentSeconds(undefined)]).toEqual([75, 0]);
  });
});
