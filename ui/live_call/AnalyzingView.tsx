import { Sparkles } from "lucide-react";
import clsx from "clsx";
import { useTranslation } from "react-i18next";
import { BreathingDots, useTurning } from "./LiveMarks";

export function AnalyzingView() {
  const { t } = useTranslation("call");
  const turning = useTurning();
  return (
    <div className="flex flex-1 flex-col items-center justify-center gap-4 p-8 text-center" data-testid="analyzing-view">
      <span className="flex h-16 w-16 items-center justify-center rounded-2xl bg-primary/15 text-primary">
        <Sparkles className={clsx("h-8 w-8", turning)} aria-hidden />
      </span>
      <h1 className="text-2xl font-bold tracking-tight">{t("analyzing.title")}</h1>
      <p className="text-sm text-muted-foreground">{t("analyzing.description")}</p>
      <span className="flex items-center gap-2 rounded-full border border-border bg-card px-3 py-1 text-xs text-muted-foreground">
        <BreathingDots />
        {t("analyzing.takesTime")}
      </span>
    </div>
  );
}
