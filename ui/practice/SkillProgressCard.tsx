// The dashboard's progress card: recent scores, per-skill trends, strongest and weakest skill,
// and one tip on what to do next.
import { CheckCircle2, Lightbulb, Target } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { TrainingProgress } from "../api/training";
import { TrendMark } from "./TrendMark";
import { progressTip, recentScoreBars, skillName, skillTrendRows, trendOf } from "./progress-view";
import { TONE_CLASSES } from "./scenario-catalog";

export function SkillProgressCard({ progress }: { progress: TrainingProgress }) {
  const { t } = useTranslation("training");
  const bars = recentScoreBars(progress.recentScores ?? []);
  const skills = skillTrendRows(progress.skillTrends);
  const strength = progress.strengthAreas?.[0];
  const weakness = progress.weaknessAreas?.[0];
  const tip = progressTip(progress, (key) => t(key));
  const newest = bars[bars.length - 1];
  const sessions = progress.totalSessions || 0;

  return (
    <section className="space-y-5 rounded-2xl border border-border bg-card p-5 shadow-sm" aria-label={t("progress.title")}>
      <header className="flex items-baseline justify-between">
        <h2 className="font-semibold">{t("progress.title")}</h2>
        {sessions > 0 && (
          <span className="text-xs text-muted-foreground">
            {sessions} {t("progress.sessionsLabel")}
          </span>
        )}
      </header>

      {newest && (
        <div>
          <div className="mb-2 flex items-center justify-between text-sm">
            <span className="text-muted-foreground">{t("progress.scoreTrend")}</span>
            <span className="flex items-center gap-1 font-semibold tabular-nums">
              {Math.round(newest.score)}
              <TrendMark trend={trendOf(newest.score, bars[bars.length - 2]?.score)} />
            </span>
          </div>
          <div className="flex h-12 items-end gap-1" data-testid="score-chart">
            {bars.map((bar, index) => (
              <div
                key={index}
                className="flex-1 rounded-t"
                style={{ height: `${bar.heightPercent}%`, backgroundColor: bar.color, opacity: bar.newest ? 1 : 0.5 }}
                title={String(Math.round(bar.score))}
              />
            ))}
          </div>
        </div>
      )}

      {skills.length > 0 && (
        <div>
          <h3 className="mb-3 text-sm text-muted-foreground">{t("progress.skills")}</h3>
          <ul className="space-y-3">
            {skills.map((skill) => (
              <li key={skill.key}>
                <div className="mb-1 flex items-center justify-between text-sm">
                  <span>{t(skill.labelKey)}</span>
                  <span className="flex items-center gap-1 font-medium tabular-nums">
                    {skill.current}
                    <TrendMark trend={skill.trend} />
                  </span>
                </div>
                <div className="h-1.5 overflow-hidden rounded-full bg-muted">
                  <div className={`h-full rounded-full ${TONE_CLASSES[skill.tone].bar}`} style={{ width: `${skill.current}%` }} />
                </div>
              </li>
            ))}
          </ul>
        </div>
      )}

      {(strength !== undefined || weakness !== undefined) && (
        <div className="grid grid-cols-2 gap-2">
          {strength !== undefined && (
            <div className="rounded-xl bg-emerald-500/10 p-3">
              <div className="flex items-center gap-1 text-xs font-medium text-emerald-600 dark:text-emerald-400">
                <CheckCircle2 className="h-3.5 w-3.5" />
                {t("progress.strength")}
              </div>
              <div className="mt-1 truncate text-sm font-medium">{skillName(strength, (key) => t(key))}</div>
            </div>
          )}
          {weakness !== undefined && (
            <div className="rounded-xl bg-amber-500/10 p-3">
              <div className="flex items-center gap-1 text-xs font-medium text-amber-600 dark:text-amber-400">
                <Target className="h-3.5 w-3.5" />
                {t("progress.focusArea")}
              </div>
              <div className="mt-1 truncate text-sm font-medium">{skillName(weakness, (key) => t(key))}</div>
            </div>
          )}
        </div>
      )}

      <p className="flex gap-2 rounded-xl bg-muted/60 p-3 text-sm text-muted-foreground">
        <Lightbulb className="mt-0.5 h-4 w-4 shrink-0 text-amber-500" />
        <span>{t(tip.key, tip.values)}</span>
      </p>
    </section>
  );
}
