// The goals and action items a user keeps during a practice call, as list updates. They stay in
// the engine: goals go with coaching and insight requests, action items nowhere.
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
