// The home screen's derived views of the call list: recent calls, open action items and the
// week against the week before. Pure functions of the list and the clock, so the 60 s tick can
// recompute them as time passes and not only when the list changes.
import type { ActionItemSource } from "../api/call-types";
import type { CallRecord } from "../api/calls";
import { startedAtOf } from "../review/call-list";

export const UNTITLED_CALL = "Untitled Call";
const HOUR = 60 * 60 * 1000;
const DAY = 24 * HOUR;
export const ACTION_DUE_AFTER_MS = 48 * HOUR;

export type Trend = "up" | "down" | "stable";

export interface RecentCallItem {
  id: string;
  title: string;
  /** When the call started; null when the record has no valid start. */
  date: Date | null;
  duration: number;
  health: number;
  goalsAchieved: number;
  goalsTotal: number;
}

export interface PendingAction {
  id: string;
  content: string;
  source: ActionItemSource;
  callTitle: string;
  callId: string;
  dueDate: number;
  isOverdue: boolean;
}

export interface WeeklyStats {
  talkTimePercent: number;
  talkTimeTrend: Trend;
  callsCompleted: number;
  callsTrend: Trend;
  goalCompletion: number;
  goalTrend: Trend;
}

function callTitle(call: CallRecord): string {
  return typeof call.title === "string" && call.title.trim() ? call.title : UNTITLED_CALL;
}

function finiteNumber(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

function listOf<T>(value: T[] | undefined | null): T[] {
  return Array.isArray(value) ? value : [];
}

export function recentCalls(calls: readonly CallRecord[], count = 5): RecentCallItem[] {
  return calls.slice(0, count).map((call) => {
    const goals = listOf(call.goals);
    const health = finiteNumber(call.dealHealth);
    return {
      id: call.id,
      title: callTitle(call),
      date: startedAtOf(call),
      duration: Math.max(0, finiteNumber(call.duration) ?? 0),
      health: health ? Math.min(100, Math.max(0, Math.round(health))) : 50,
      goalsAchieved: goals.filter((goal) => goal?.completed).length,
      goalsTotal: goals.length,
    };
  });
}

/** Open action items of every call, overdue first, then by due date; calls and items keep their order among equals. */
export function pendingActions(calls: readonly CallRecord[], now: number, limit = 10): PendingAction[] {
  const open: PendingAction[] = [];
  for (const call of calls) {
    for (const item of listOf(call.actionItems)) {
      if (!item || item.completed) continue;
      // An item without a readable creation time falls back to its call's start, then to now,
      // so a damaged record sorts somewhere sensible instead of poisoning the order with NaN.
      const created = finiteNumber(item.createdAt) ?? finiteNumber(Date.parse(call.startedAt ?? "")) ?? now;
      const dueDate = created + ACTION_DUE_AFTER_MS;
      open.push({
        id: item.id,
        content: typeof item.content === "string" ? item.content : "",
        source: item.source,
        callTitle: callTitle(call),
        callId: call.id,
        dueDate,
        isOverdue: now > dueDate,
      });
    }
  }
  open.sort((a, b) => Number(b.isOverdue) - Number(a.isOverdue) || a.dueDate - b.dueDate);
  return open.slice(0, limit);
}

interface WeekFigures {
  calls: number;
  goals: number;
  goalsDone: number;
  talkShares: number[];
}

function weekFigures(calls: readonly CallRecord[]): WeekFigures {
  const figures: WeekFigures = { calls: calls.length, goals: 0, goalsDone: 0, talkShares: [] };
  for (const call of calls) {
    const goals = listOf(call.goals);
    figures.goals += goals.length;
    figures.goalsDone += goals.filter((goal) => goal?.completed).length;
    for (const insight of listOf(call.insights)) {
      if (insight?.type !== "talk_time") continue;
      const share = finiteNumber((insight as { value?: unknown }).value);
      if (share !== null) figures.talkShares.push(Math.min(100, Math.max(0, share)));
    }
  }
  return figures;
}

function trend(current: number, previous: number): Trend {
  if (current > previous) return "up";
  if (current < previous) return "down";
  return "stable";
}

/** Half up: 12.5 gives 13. Computed from the counts so 2/3 × 100 does not drift. */
function percent(part: number, whole: number): number {
  return whole > 0 ? Math.round((part * 100) / whole) : 0;
}

function mean(values: number[]): number | null {
  return values.length ? values.reduce((sum, value) => sum + value, 0) / values.length : null;
}

/**
 * The week is the 7 days up to now (calls started after now − 7 days), the week before the
 * 7 days before that (after now − 14 days, up to and including now − 7 days).
 *
 * The talk figure is the mean of the user's talk share over the week's "talk_time" insights
 * (each carries the share in percent as `value`); 0 when the week has none. Its trend compares
 * the two weeks' means and stays "stable" unless both weeks have a figure.
 */
export function weeklyStats(calls: readonly CallRecord[], now: number): WeeklyStats {
  const weekStart = now - 7 * DAY;
  const previousStart = now - 14 * DAY;
  const thisWeek: CallRecord[] = [];
  const lastWeek: CallRecord[] = [];
  for (const call of calls) {
    const started = Date.parse(call.startedAt ?? "");
    if (Number.isNaN(started)) continue;
    if (started > weekStart) thisWeek.push(call);
    else if (started > previousStart) lastWeek.push(call);
  }
  const current = weekFigures(thisWeek);
  const previous = weekFigures(lastWeek);
  const talk = mean(current.talkShares);
  const previousTalk = mean(previous.talkShares);
  const talkTimePercent = talk === null ? 0 : Math.round(talk);
  return {
    talkTimePercent,
    talkTimeTrend: talk === null || previousTalk === null ? "stable" : trend(talkTimePercent, Math.round(previousTalk)),
    callsCompleted: current.calls,
    callsTrend: trend(current.calls, previous.calls),
    goalCompletion: percent(current.goalsDone, current.goals),
    goalTrend: trend(current.goalsDone, previous.goalsDone),
  };
}
