// The call's outcome at a glance: health, goals, open actions and duration.
import { useTranslation } from "react-i18next";
import clsx from "clsx";
import { clampPercent, minutesSeconds, outcomeLabel } from "./lead-qualification";

export interface OutcomeBarProps {
  health: number;
  goalsCompleted: number;
  goalsTotal: number;
  openActions: number;
  duration: number;
}

const COLOUR = {
  strong: "text-green-600 dark:text-green-400",
  moderate: "text-yellow-600 dark:text-yellow-400",
  atRisk: "text-red-600 dark:text-red-400",
} as const;

export function OutcomeBar({ health, goalsCompleted, goalsTotal, openActions, duration }: OutcomeBarProps) {
  const { t } = useTranslation("call");
  const shown = clampPercent(health);
  const label = outcomeLabel(shown);
  const cells = [
    { value: `${Math.round(shown)}%`, caption: t(`outcomeBar.${label}`), colour: COLOUR[label] },
    { value: `${goalsCompleted}/${goalsTotal}`, caption: t("outcomeBar.goalsAchieved") },
    { value: String(openActions), caption: t("outcomeBar.actionItems") },
    { value: minutesSeconds(duration), caption: t("outcomeBar.duration") },
  ];
  return (
    <dl className="grid grid-cols-2 gap-px overflow-hidden rounded-2xl border border-border bg-border sm:grid-cols-4" data-testid="outcome-bar">
      {cells.map((cell) => (
        <div key={cell.caption} className="flex flex-col items-center gap-1 bg-card px-4 py-4">
          <dd className={clsx("text-2xl font-bold tabular-nums", cell.colour)}>{cell.value}</dd>
          <dt className="text-xs text-muted-foreground">{cell.caption}</dt>
        </div>
      ))}
    </dl>
  );
}
