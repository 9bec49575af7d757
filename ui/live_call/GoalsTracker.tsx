import { memo, useMemo } from "react";
import { Check } from "lucide-react";
import clsx from "clsx";
import type { CallGoal } from "../api/call-types";
import { fixedEnglish } from "../i18n/fixed-english";

export const JUST_COMPLETED_MS = 2000;

export function isJustCompleted(goal: CallGoal, now: number): boolean {
  return goal.completed && goal.completedAt !== undefined && now - goal.completedAt < JUST_COMPLETED_MS;
}

/** The goals' marks; drawn again only when the goals or the popover change, which is when a goal's pop can start. */
export const GoalsTracker = memo(function GoalsTracker({ goals, open, onToggle }: { goals: CallGoal[]; open: boolean; onToggle: () => void }) {
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const now = useMemo(() => Date.now(), [goals]);
  if (goals.length === 0) return null;
  const done = goals.filter((goal) => goal.completed).length;
  const allDone = done === goals.length;
  return (
    <div className="relative">
      <button type="button" onClick={onToggle} aria-expanded={open} className="flex items-center gap-2 rounded-lg px-2 py-1.5 text-sm hover:bg-muted">
        <span className="font-medium">{fixedEnglish("Goals")}</span>
        <span className="flex items-center gap-1">
          {goals.map((goal) => (
            <span
              key={goal.id}
              title={goal.content}
              className={clsx(
                "flex h-3.5 w-3.5 items-center justify-center rounded-full border",
                isJustCompleted(goal, now) && "animate-goal-pop",
                goal.completed ? "border-emerald-500 bg-emerald-500 text-white" : "border-muted-foreground/50",
              )}
            >
              {goal.completed && <Check className="h-2.5 w-2.5" aria-hidden />}
            </span>
          ))}
        </span>
        <span className={clsx("tabular-nums", allDone ? "text-emerald-600 dark:text-emerald-400" : "text-muted-foreground")}>
          {done}/{goals.length}
        </span>
      </button>
      {open && (
        <div className="absolute bottom-full left-0 z-30 mb-2 w-72 rounded-xl border border-border bg-popover p-3 text-popover-foreground shadow-xl">
          <p className="text-sm font-semibold">{fixedEnglish("Call Goals")}</p>
          <p className="mb-2 text-xs text-muted-foreground">{fixedEnglish(`${done} completed`)}</p>
          <ul className="space-y-1">
            {goals.map((goal) => (
              <li key={goal.id} className={clsx("text-sm", goal.completed && "text-emerald-600 line-through dark:text-emerald-400")}>
                {goal.content}
              </li>
            ))}
          </ul>
          {!allDone && <p className="mt-2 text-xs text-muted-foreground">{fixedEnglish("Zub will identify more as you discuss them")}</p>}
        </div>
      )}
    </div>
  );
});
