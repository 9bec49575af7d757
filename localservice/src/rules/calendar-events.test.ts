import { describe, expect, it } from "vitest";
import { generateEvents } from "./calendar-events.js";

const NOW = Date.parse("2026-06-10T09:10:00.000Z");
const google = { provider: "google" as const, email: "me@acme.com" };
const microsoft = { provider: "microsoft" as const, email: "me@contoso.com" };

describe("generateEvents", () => {
  it("has nothing without a connected calendar", () => {
    expect(generateEvents({ userId: "u", connections: [], now: NOW, days: 7 })).toEqual([]);
  });

  it("has a meeting starting within the hour and keeps to the asked days", () => {
    const today = generateEvents({ userId: "u", connections: [google], now: NOW, days: 1 });
    expect(Date.parse(today[0].startTime) - NOW).toBeLessThan(60 * 60 * 1000);
    expect(today.every((e) => Date.parse(e.startTime) < NOW + 24 * 60 * 60 * 1000)).toBe(true);
    expect(generateEvents({ userId: "u", connections: [google], now: NOW, days: 7 }).length).toBeGreaterThan(today.length);
  });

  it("gives the same meetings to repeated requests and merges calendars by start time", () => {
    const first = generateEvents({ userId: "u", connections: [google, microsoft], now: NOW, days: 7 });
    const again = generateEvents({ userId: "u", connections: [google, microsoft], now: NOW + 60_000, days: 7 });
    expect(again).toEqual(first);
    expect(new Set(first.map((e) => e.provider))).toEqual(new Set(["google", "microsoft"]));
    const starts = first.map((e) => e.startTime);
    expect(starts).toEqual([...starts].sort());
    expect(new Set(first.map((e) => e.id)).size).toBe(first.length);
  });
});
