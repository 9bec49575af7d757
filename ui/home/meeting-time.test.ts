import { isSoon, meetingTimeText, meetingTimes } from "./meeting-time";

const NOW = new Date("2026-03-10T12:00:00Z");
const at = (seconds: number) => new Date(NOW.getTime() + seconds * 1000);

describe("meetingTimeText and isSoon", () => {
  it.each([
    ["61 min after the start", -61 * 60, "Started 2h ago", true],
    ["3 hours after the start", -180 * 60, "Started 3h ago", true],
    ["3 hours and 1 min after the start", -181 * 60, "Started 4h ago", true],
    ["exactly 60 min after", -60 * 60, "Started 60 min ago", true],
    ["6 min after", -6 * 60, "Started 6 min ago", true],
    ["5 min after", -5 * 60, "Starting now", true],
    ["30 s after", -30, "Starting now", true],
    ["exactly at the start", 0, "in 0 min", true],
    ["45 s before", 45, "in 0 min", true],
    ["29 min 59 s before", 30 * 60 - 1, "in 29 min", true],
    ["30 min before", 30 * 60, "in 30 min", false],
    ["59 min before", 59 * 60, "in 59 min", false],
    ["1 hour before", 60 * 60, "in 1h", false],
    ["23 h 59 min before", (24 * 60 - 1) * 60, "in 23h", false],
    ["30 hours before", 30 * 3600, "tomorrow", false],
    ["47 h 59 min before", (48 * 60 - 1) * 60, "tomorrow", false],
  ])("%s: %j, soon %s", (_, seconds, text, soon) => {
    expect(meetingTimeText(at(seconds), NOW, "en-US")).toBe(text);
    expect(isSoon(at(seconds), NOW)).toBe(soon);
  });

  it("shows the date with short weekday and month from 48 hours on, in the UI's locale", () => {
    const start = at(50 * 3600);
    expect(meetingTimeText(start, NOW, "en-US")).toBe(start.toLocaleDateString("en-US", { weekday: "short", month: "short", day: "numeric" }));
    expect(meetingTimeText(start, NOW, "es")).toBe(start.toLocaleDateString("es", { weekday: "short", month: "short", day: "numeric" }));
  });
});

describe("meetingTimes", () => {
  it.each([
    ["both readable", { startTime: "2026-03-10T13:00:00Z", endTime: "2026-03-10T13:30:00Z" }, "2026-03-10T13:30:00.000Z"],
    ["end before start", { startTime: "2026-03-10T13:00:00Z", endTime: "2026-03-10T12:00:00Z" }, "2026-03-10T13:00:00.000Z"],
    ["end missing", { startTime: "2026-03-10T13:00:00Z" }, "2026-03-10T13:00:00.000Z"],
    ["start missing", { endTime: "2026-03-10T13:00:00Z" }, null],
    ["start unreadable", { startTime: "soon", endTime: "2026-03-10T13:00:00Z" }, null],
  ])("%s", (_, event, end) => {
    expect(meetingTimes(event)?.end.toISOString() ?? null).toBe(end);
  });
});
