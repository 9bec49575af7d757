// The purple mark of a practice call: which buyer scenario the call runs, and how hard.
import { Target } from "lucide-react";
import { useTranslation } from "react-i18next";

/** What the screen shows of a practice call's set-up; the practice area supplies it. */
export interface TrainingSetup {
  scenario: string;
  difficulty: string;
}

export function TrainingBadge({ setup, variant }: { setup: TrainingSetup; variant: "preparation" | "in-call" }) {
  const { t } = useTranslation("call");
  const label = t(`trainingScenarios.${setup.scenario}`, setup.scenario);
  return (
    <span
      data-testid="training-badge"
      className="inline-flex items-center gap-1.5 rounded-full bg-purple-500/15 px-2.5 py-1 text-xs font-semibold text-purple-700 dark:text-purple-300"
    >
      <Target className="h-3.5 w-3.5" aria-hidden />
      {variant === "preparation" ? `${label} • ${setup.difficulty}` : `${t("training.badge")}: ${label}`}
    </span>
  );
}
