import { formatDuration } from "./format-duration";
import { formatRelativeTime } from "./format-relative-time";
import { makeBatchIds, makeId } from "./ids";

describe("formatDuration", () => {
  it.each([
    [0, "0:00"],
    [5, "0:05"],
    [75, "1:15"],
    [599.9, "9:59"],
    [3600, "1:00:00"],
    [3725, "1:02:05"],
    [36000 + 61, "10:01:01"],
    [-4, "0:00"],
    [Number.NaN, "0:00"],
  ])("%s seconds -> %s", (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });
});

describe("formatRelativeTime", () => {
  const now = new Date("2026-03-10T12:00:00Z");
  const ago = (ms: number) => new Date(now.getTime() - ms);
  it.each([
    [0, "just now"],
    [59_999, "just now"],
    [60_000, "1m ago"],
    [59 * 60_000 + 59_000, "59m ago"],
    [3_600_000, "1h ago"],
    [23.9 * 3_600_000, "23h ago"],
    [24 * 3_600_000, "1d ago"],
    [6.9 * 86_400_000, "6d ago"],
  ])("%s ms ago -> %s", (elapsed, text) => {
    expect(formatRelativeTime(ago(elapsed), now)).toBe(text);
  });

  it("falls back to the local date from seven days on, and accepts ISO text", () => {
    const old = ago(7 * 86_400_000);
    expect(formatRelativeTime(old.toISOString(), now)).toBe(old.toLocaleDateString());
  });

  it("gives an empty text for a date that does not parse", () => {
    expect(formatRelativeTime("not a date", now)).toBe("");
  });
});

describe("ids", () => {
  it("joins prefix, time and batch index", () => {
    expect(makeId("goal", 1700)).toBe("goal-1700");
    expect(makeBatchIds("ai", 3, 1700)).toEqual(["ai-1700-0", "ai-1700-1", "ai-1700-2"]);
  });
});
