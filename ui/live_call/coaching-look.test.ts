import { describe, expect, it } from "vitest";
import { coachingTypeLook, countdownProgress, healthTone, momentumLabel, nextCountdown, talkTimeTone } from "./coaching-look";

describe("how coaching is drawn", () => {
  it.each([
    [70, "emerald"],
    [69, "amber"],
    [40, "amber"],
    [39, "rose"],
  ])("health %i is %s", (health, tone) => expect(healthTone(health)).toBe(tone));

  it.each([
    [0, null],
    [34, "blue"],
    [35, "emerald"],
    [65, "emerald"],
    [66, "amber"],
  ])("talk share %i is %s", (percent, tone) => expect(talkTimeTone(percent)).toBe(tone));

  it.each([
    ["positive", "Momentum ↑"],
    ["neutral", "Steady"],
    ["stalling", "Needs push ↓"],
    ["sideways", null],
  ])("momentum %s reads %s", (momentum, label) => expect(momentumLabel(momentum)).toBe(label));

  it.each([
    ["corrective", "Attention", "amber"],
    ["phase_transition", "Next Phase", "purple"],
    ["something_new", "Status", "primary"],
  ])("type %s is %s in %s", (type, label, tone) => expect(coachingTypeLook(type)).toEqual({ label, tone }));

  it("counts down 30 … 1 and starts again at 30, the bar filling as it goes", () => {
    const seen = [30];
    for (let i = 0; i < 30; i++) seen.push(nextCountdown(seen.at(-1)!));
    expect(seen.slice(0, 3)).toEqual([30, 29, 28]);
    expect(seen.slice(-2)).toEqual([1, 30]);
    expect([30, 15, 0, 45].map(countdownProgress)).toEqual([0, 50, 100, 0]);
  });
});
