// The call's goals with a progress bar.
import { useTranslation } from "react-i18next";
import { Check } from "lucide-react";
import { motionVars } from "../common/motion/enter";
import clsx from "clsx";
import type { CallGoal } from "../api/call-types";

const FILL = motionVars({ durationMs: 500 });

export function GoalsCard({ goals }: { goals: readonly CallGoal[] }) {
  const { t } = useTranslation("call");
  const completed = goals.filter((goal) => goal.completed).length;
  const all = completed === goals.length;
  return (
    <section className="rounded-2xl border border-border bg-card p-5">
      <header className="mb-3 flex items-center justify-between">
        <h2 className="text-sm font-semibold">{t("summary.goals")}</h2>
        <span className={clsx("text-xs font-medium", all ? "text-green-600 dark:text-green-400" : "text-muted-foreground")}>
          {t("summary.achieved", { completed, total: goals.length })}
        </span>
      </header>
      <div className="mb-3 h-1.5 overflow-hidden rounded-full bg-muted">
        <div
          className="motion-fill-width h-full rounded-full bg-green-500"
          style={{ ...FILL, width: `${(completed / goals.length) * 100}%` }}
        />
      </div>
      <ul className="space-y-1.5">
        {goals.map((goal) => (
          <li key={goal.id} className="flex items-start gap-2 text-sm">
            <span
              className={clsx(
                "mt-0.5 flex h-4 w-4 shrink-0 items-center justify-center rounded-full border",
                goal.completed ? "border-green-500 bg-green-500 text-white" : "border-border",
              )}
            >
              {goal.completed && <Check className="h-3 w-3" aria-hidden />}
            </span>
            <span className={clsx(goal.completed && "text-green-700 line-through dark:text-green-400")}>{goal.content}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
