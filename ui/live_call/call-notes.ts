// The goals and action items a user keeps during a call, as list updates, shared by the live
// and practice engines.
import type { ActionItem, CallGoal } from "../api/call-types";

export function withGoal(goals: readonly CallGoal[], id: string, content: string): CallGoal[] {
  return [...goals, { id, content, completed: false }];
}

/** Flips one goal; a reopened goal loses its completion time. */
export function toggledGoal(goals: readonly CallGoal[], id: string, now: number): CallGoal[] {
  return goals.map((goal) => {
    if (goal.id !== id) return goal;
    if (!goal.completed) return { ...goal, completed: true, completedAt: now };
    const open: CallGoal = { ...goal, completed: false };
    delete open.completedAt;
    return open;
  });
}

export function withActionItem(items: readonly ActionItem[], id: string, content: string, now: number): ActionItem[] {
  return [...items, { id, content, source: "manual", completed: false, createdAt: now }];
}

export function toggledActionItem(items: readonly ActionItem[], id: string): ActionItem[] {
  return items.map((item) => (item.id === id ? { ...item, completed: !item.completed } : item));
}

export function without<T extends { id: string }>(items: readonly T[], id: string): T[] {
  return items.filter((item) => item.id !== id);
}

/** An id from the time that no item in the list has: two items added within one millisecond must not share one. */
export function freshId(base: string, existing: ReadonlyArray<{ id: string }>): string {
  if (!existing.some((item) => item.id === base)) return base;
  let suffix = 1;
  while (existing.some((item) => item.id === `${base}-${suffix}`)) suffix += 1;
  return `${base}-${suffix}`;
}

/** The user's default goals, taken only into an empty list. */
export function defaultGoals(settingsGoals: unknown, ids: (count: number) => string[]): CallGoal[] {
  const texts = Array.isArray(settingsGoals)
    ? settingsGoals.filter((goal): goal is string => typeof goal === "string" && goal.trim() !== "")
    : [];
  if (texts.length === 0) return [];
  const made = ids(texts.length);
  return texts.map((content, index) => ({ id: made[index], content, completed: false }));
}
