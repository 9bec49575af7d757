import type { CallRecord } from "../api/calls";
import type { ActionItem } from "../api/call-types";
import { pendingActions, recentCalls, weeklyStats } from "./dashboard-views";

const NOW = Date.parse("2026-03-10T12:00:00Z");
const HOUR = 3_600_000;
const DAY = 24 * HOUR;

function item(id: string, createdAt: number, extra: Partial<ActionItem> = {}): ActionItem {
  return { id, content: `do ${id}`, source: "manual", completed: false, createdAt, ...extra };
}

function call(id: string, extra: Partial<CallRecord> = {}): CallRecord {
  return { id, title: `Call ${id}`, ...extra };
}

function goals(done: number, total: number) {
  return Array.from({ length: total }, (_, i) => ({ id: `g${i}`, content: "g", completed: i < done }));
}

describe("recentCalls", () => {
  it.each([
    ["absent", undefined, 50],
    ["zero", 0, 50],
    ["given", 82, 82],
  ])("takes health %s as %s", (_, dealHealth, health) => {
    expect(recentCalls([call("a", { dealHealth })])[0].health).toBe(health);
  });

  it("keeps the first five in list order, names untitled calls and counts goals", () => {
    const calls = Array.from({ length: 7 }, (_, i) => call(`c${i}`, { title: i === 0 ? "" : `T${i}`, goals: goals(1, 3) }));
    const items = recentCalls(calls);
    expect(items.map((i) => i.id)).toEqual(["c0", "c1", "c2", "c3", "c4"]);
    expect(items[0]).toMatchObject({ title: "Untitled Call", duration: 0, goalsAchieved: 1, goalsTotal: 3 });
  });

  it.each([
    ["absent", undefined, null],
    ["not a time", "soon", null],
    ["given", "2026-03-10T15:30:00Z", new Date("2026-03-10T15:30:00Z")],
  ])("takes a start %s as %s", (_, startedAt, date) => {
    expect(recentCalls([call("a", { startedAt })])[0].date).toEqual(date);
  });
});

describe("pendingActions", () => {
  it.each([
    ["47 hours old", NOW - 47 * HOUR, false],
    ["exactly 48 hours old", NOW - 48 * HOUR, false],
    ["48 hours and one millisecond old", NOW - 48 * HOUR - 1, true],
  ])("an item %s is overdue: %s", (_, createdAt, overdue) => {
    expect(pendingActions([call("a", { actionItems: [item("x", createdAt)] })], NOW)[0].isOverdue).toBe(overdue);
  });

  it("puts overdue items first, then orders by due date, keeping list order among equals, and cuts to 10", () => {
    const calls = [
      call("a", { actionItems: [item("new", NOW - HOUR), item("same1", NOW - 2 * HOUR), item("done", NOW - 90 * HOUR, { completed: true })] }),
      call("b", { title: "", actionItems: [item("same2", NOW - 2 * HOUR), item("overdue", NOW - 48 * HOUR - 1), item("older", NOW - 60 * HOUR)] }),
    ];
    const pending = pendingActions(calls, NOW);
    expect(pending.map((p) => p.id)).toEqual(["older", "overdue", "same1", "same2", "new"]);
    expect(pending[0]).toMatchObject({ callId: "b", callTitle: "Untitled Call", dueDate: NOW - 12 * HOUR });

    const many = [call("m", { actionItems: Array.from({ length: 14 }, (_, i) => item(`i${i}`, NOW - i * HOUR)) })];
    expect(pendingActions(many, NOW)).toHaveLength(10);
  });

  it("dates an item without a creation time from its call, then from now", () => {
    const damaged = { ...item("x", 0), createdAt: undefined as unknown as number };
    const fromCall = pendingActions([call("a", { startedAt: new Date(NOW - 3 * DAY).toISOString(), actionItems: [damaged] })], NOW);
    expect(fromCall[0].isOverdue).toBe(true);
    expect(pendingActions([call("a", { actionItems: [damaged] })], NOW)[0]).toMatchObject({ dueDate: NOW + 48 * HOUR, isOverdue: false });
  });
});

describe("weeklyStats", () => {
  const at = (msAgo: number) => new Date(NOW - msAgo).toISOString();

  it.each([
    ["just inside the week", 7 * DAY - 1, 1, 0],
    ["exactly 7 days ago (the week before)", 7 * DAY, 0, 1],
    ["exactly 14 days ago (neither)", 14 * DAY, 0, 0],
    ["just inside the week before", 14 * DAY - 1, 0, 1],
  ])("a call started %s counts this week %s, the week before %s", (_, ago, week, previous) => {
    const stats = weeklyStats([call("a", { startedAt: at(ago) })], NOW);
    expect(stats.callsCompleted).toBe(week);
    expect(stats.callsTrend).toBe(week > previous ? "up" : week < previous ? "down" : "stable");
  });

  it.each([
    ["no goals", [], 0],
    ["1 of 8 (12.5 rounds up)", [goals(1, 8)], 13],
    ["2 of 3", [goals(2, 3)], 67],
    ["4 of 5 over two calls", [goals(2, 2), goals(2, 3)], 80],
  ])("goal completion with %s is %s%%", (_, perCall, expected) => {
    const calls = perCall.map((g, i) => call(`c${i}`, { startedAt: at(DAY), goals: g }));
    expect(weeklyStats(calls, NOW).goalCompletion).toBe(expected);
  });

  it("compares completed goal counts, not percentages, with the week before", () => {
    const calls = [
      call("now", { startedAt: at(DAY), goals: goals(2, 10) }),
      call("before", { startedAt: at(8 * DAY), goals: goals(1, 1) }),
    ];
    expect(weeklyStats(calls, NOW)).toMatchObject({ goalCompletion: 20, goalTrend: "up" });
  });

  it.each([
    ["no talk insights", [], [], 0, "stable"],
    ["a figure only this week", [70], [], 70, "stable"],
    ["more talk than the week before", [60, 81], [50], 71, "up"],
    ["less talk than the week before", [40], [55], 40, "down"],
    ["values outside 0-100 clamped", [150], [100], 100, "stable"],
  ])("talk share with %s", (_, week: number[], before: number[], percent, trend) => {
    const insights = (values: number[]) => values.map((value) => ({ type: "talk_time", value }));
    const calls = [
      call("w", { startedAt: at(DAY), insights: [{ type: "objection" }, ...insights(week)] }),
      call("b", { startedAt: at(8 * DAY), insights: insights(before) }),
    ];
    expect(weeklyStats(calls, NOW)).toMatchObject({ talkTimePercent: percent, talkTimeTrend: trend });
  });
});
