import type { ReactNode } from "react";
import { Lightbulb, MessageSquare, Phone, Target } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { Trend, WeeklyStats } from "./dashboard-views";
import { TrendIcon } from "./TrendIcon";

function Figure(props: { icon: ReactNode; tint: string; value: string; trend: Trend; upIsGood: boolean; word: string }) {
  return (
    <div className="flex items-center gap-3">
      <span className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-xl ${props.tint}`}>{props.icon}</span>
      <div>
        <p className="flex items-center gap-1 text-xl font-semibold tabular-nums leading-tight">
          {props.value}
          <TrendIcon trend={props.trend} upIsGood={props.upIsGood} />
        </p>
        <p className="text-xs text-muted-foreground">{props.word}</p>
      </div>
    </div>
  );
}

export function WeekCard({ stats, tip }: { stats: WeeklyStats; tip: string }) {
  const { t } = useTranslation("home");
  return (
    <section aria-label={t("weekly.title")} className="glass glass-border rounded-2xl p-5">
      <h2 className="mb-4 text-sm font-semibold uppercase tracking-wide text-muted-foreground">{t("weekly.title")}</h2>
      <div className="grid grid-cols-3 gap-4">
        <Figure
          icon={<MessageSquare className="h-5 w-5" aria-hidden />}
          tint="bg-info/12 text-info"
          value={`${stats.talkTimePercent}%`}
          trend={stats.talkTimeTrend}
          upIsGood={false}
          word={t("weekly.talk")}
        />
        <Figure
          icon={<Phone className="h-5 w-5" aria-hidden />}
          tint="bg-primary/12 text-primary"
          value={String(stats.callsCompleted)}
          trend={stats.callsTrend}
          upIsGood
          word={t("weekly.calls")}
        />
        <Figure
          icon={<Target className="h-5 w-5" aria-hidden />}
          tint="bg-insight-competitor/12 text-insight-competitor"
          value={`${stats.goalCompletion}%`}
          trend={stats.goalTrend}
          upIsGood
          word={t("weekly.goals")}
        />
      </div>
      <p className="mt-4 flex items-start gap-2 rounded-xl bg-amber-500/10 px-3 py-2.5 text-sm text-foreground/85">
        <Lightbulb className="mt-0.5 h-4 w-4 shrink-0 text-amber-500" aria-hidden />
        <span>{tip}</span>
      </p>
    </section>
  );
}
