// The words at the top of the home screen: the greeting, the briefing line under it and the
// weekly tip, each chosen by a short rule table over the derived views.
import type { TFunction } from "i18next";
import type { PendingAction, WeeklyStats } from "./dashboard-views";

type HomeT = TFunction<"home">;

export function greeting(t: HomeT, localHour: number, userName?: string | null): string {
  const key = localHour < 12 ? "greeting.morning" : localHour < 17 ? "greeting.afternoon" : "greeting.evening";
  const firstName = (userName ?? "").trim().split(/\s+/)[0];
  return firstName ? `${t(key)}, ${firstName}` : t(key);
}

export function briefingLine(t: HomeT, pending: readonly PendingAction[], stats: WeeklyStats): string {
  const overdue = pending.filter((action) => action.isOverdue).length;
  const parts: string[] = [];
  if (overdue > 0) {
    parts.push(t(overdue > 1 ? "briefing.overdueActionsPlural" : "briefing.overdueActions", { count: overdue }));
  }
  if (stats.callsCompleted > 0 && stats.goalCompletion >= 70) {
    parts.push(t("briefing.greatWeek", { percent: stats.goalCompletion }));
  }
  if (parts.length === 0) {
    return pending.length > 0
      ? t("briefing.pendingActions", { count: Math.min(pending.length, 10) })
      : t("briefing.clearSchedule");
  }
  return `${parts.join(" and ")} ${t("briefing.letsGo")}`;
}

export function weeklyTip(t: HomeT, pending: readonly PendingAction[], stats: WeeklyStats): string {
  if (stats.goalCompletion >= 80) return t("aiTips.excellentGoals");
  if (stats.callsCompleted === 0) return t("aiTips.noCalls");
  if (pending.filter((action) => action.isOverdue).length > 2) return t("aiTips.overdueActions");
  return t("aiTips.keepTracking");
}
