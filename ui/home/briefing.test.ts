import type { TFunction } from "i18next";
import { i18n } from "../i18n/i18n";
import type { PendingAction, WeeklyStats } from "./dashboard-views";
import { briefingLine, greeting, weeklyTip } from "./briefing";

const t = ((key: string, options?: object) => i18n.t(key, { ...options, ns: "home", lng: "en" })) as TFunction<"home">;

const stats = (extra: Partial<WeeklyStats> = {}): WeeklyStats => ({
  talkTimePercent: 0,
  talkTimeTrend: "stable",
  callsCompleted: 0,
  callsTrend: "stable",
  goalCompletion: 0,
  goalTrend: "stable",
  ...extra,
});

const actions = (overdue: number, onTime = 0): PendingAction[] =>
  Array.from({ length: overdue + onTime }, (_, i) => ({
    id: `a${i}`,
    content: "x",
    source: "manual",
    callTitle: "c",
    callId: "c",
    dueDate: 0,
    isOverdue: i < overdue,
  }));

describe("greeting", () => {
  it.each([
    [0, undefined, "Good morning"],
    [11, "", "Good morning"],
    [12, "Ana Maria Lopez", "Good afternoon, Ana"],
    [16, "  Bo  ", "Good afternoon, Bo"],
    [17, "Cy", "Good evening, Cy"],
    [23, null, "Good evening"],
  ])("at %s h for %j reads %j", (hour, name, expected) => {
    expect(greeting(t, hour, name)).toBe(expected);
  });
});

describe("briefingLine", () => {
  it.each([
    ["nothing pending, no calls", actions(0), stats(), "Your schedule is clear. Perfect time to follow up on pending deals."],
    ["pending but nothing overdue", actions(0, 3), stats({ callsCompleted: 2, goalCompletion: 69 }), "3 actions pending. Time to make progress!"],
    ["one overdue", actions(1, 1), stats(), "You have 1 overdue action Let's crush it!"],
    ["a great week alone", actions(0, 1), stats({ callsCompleted: 1, goalCompletion: 70 }), "Great week - 70% goal completion! Let's crush it!"],
    [
      "two overdue and a great week",
      actions(2),
      stats({ callsCompleted: 3, goalCompletion: 80 }),
      "You have 2 overdue actions and Great week - 80% goal completion! Let's crush it!",
    ],
    ["goals without calls do not make a great week", actions(0), stats({ goalCompletion: 90 }), "Your schedule is clear. Perfect time to follow up on pending deals."],
  ])("%s", (_, pending, weekly, expected) => {
    expect(briefingLine(t, pending, weekly)).toBe(expected);
  });
});

describe("weeklyTip", () => {
  it.each([
    ["80% goals wins over everything", actions(5), stats({ goalCompletion: 80 }), "aiTips.excellentGoals"],
    ["no calls this week", actions(5), stats({ goalCompletion: 79 }), "aiTips.noCalls"],
    ["three overdue", actions(3), stats({ callsCompleted: 1 }), "aiTips.overdueActions"],
    ["two overdue", actions(2, 4), stats({ callsCompleted: 1 }), "aiTips.keepTracking"],
  ])("%s", (_, pending, weekly, key) => {
    expect(weeklyTip(t, pending, weekly)).toBe(t(key));
  });
});
