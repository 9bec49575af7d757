import { Flame, Loader2, Play, Sparkles } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { ScenarioType } from "../api/training";
import { weeklyProgressText, type DashboardStats } from "./progress-view";
import { scenarioCard } from "./scenario-catalog";

interface PracticeHeroProps {
  stats: DashboardStats;
  recommended: ScenarioType | null;
  starting: boolean;
  onStart(): void;
  onStartRecommended(): void;
}

export function PracticeHero({ stats, recommended, starting, onStart, onStartRecommended }: PracticeHeroProps) {
  const { t } = useTranslation("training");
  const figures: Array<[string, string]> = [
    [String(stats.sessions), t("stats.sessions")],
    [String(stats.averageScore), t("stats.avgScore")],
    [weeklyProgressText(stats.weeklyProgress), t("stats.weeklyGoal")],
  ];
  const recommendedName = recommended ? t(`scenario.${recommended}.name`, scenarioCard(recommended)?.name ?? recommended) : "";

  return (
    <section className="relative overflow-hidden rounded-2xl border border-border bg-gradient-to-br from-primary/15 via-card to-purple-500/10 p-6 shadow-sm">
      <div className="flex flex-col gap-6 md:flex-row md:items-center md:justify-between">
        <div className="space-y-4">
          <div>
            <div className="flex flex-wrap items-center gap-3">
              <h1 className="text-2xl font-bold tracking-tight">{t("title")}</h1>
              {stats.streak > 0 && (
                <span className="inline-flex items-center gap-1 rounded-full bg-orange-500/15 px-2.5 py-1 text-xs font-semibold text-orange-600 dark:text-orange-400">
                  <Flame className="h-3.5 w-3.5" />
                  {t("stats.streakDays", { count: stats.streak })}
                </span>
              )}
            </div>
            <p className="mt-1 text-sm text-muted-foreground">{t("subtitle")}</p>
          </div>
          <dl className="flex gap-8">
            {figures.map(([value, label]) => (
              <div key={label}>
                <dd className="text-2xl font-bold tabular-nums">{value}</dd>
                <dt className="text-xs text-muted-foreground">{label}</dt>
              </div>
            ))}
          </dl>
        </div>
        <div className="flex flex-col items-stretch gap-2 md:items-end">
          <button
            type="button"
            onClick={onStart}
            disabled={starting}
            className="inline-flex items-center justify-center gap-2 rounded-xl bg-primary px-6 py-3 text-base font-semibold text-primary-foreground shadow-md transition hover:brightness-105 disabled:opacity-60"
          >
            {starting ? <Loader2 className="h-5 w-5 animate-spin" /> : <Play className="h-5 w-5" />}
            {starting ? t("start.loading") : t("start.button")}
          </button>
          {recommended && (
            <button
              type="button"
              onClick={onStartRecommended}
              disabled={starting}
              className="inline-flex items-center justify-center gap-1.5 text-sm font-medium text-primary hover:underline disabled:opacity-60"
            >
              <Sparkles className="h-4 w-4" />
              {t("hero.recommended", { scenario: recommendedName })}
            </button>
          )}
        </div>
      </div>
    </section>
  );
}
