import { ChevronRight, Clock, GraduationCap } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router-dom";
import type { TrainingCall } from "../api/training";
import { badgeTone, historyDuration } from "./progress-view";
import { TONE_CLASSES, UNKNOWN_SCENARIO_ICON, scenarioCard } from "./scenario-catalog";

const SHOWN = 4;

export function SessionHistoryCard({ sessions }: { sessions: readonly TrainingCall[] }) {
  const { t } = useTranslation("training");
  return (
    <section className="rounded-2xl border border-border bg-card p-5 shadow-sm">
      <header className="mb-4 flex items-center justify-between">
        <h2 className="font-semibold">{t("history.title")}</h2>
        {/* The dashboard loads only the newest sessions; there is no full list to go to yet. */}
        {sessions.length > SHOWN && <span className="text-sm font-medium text-primary">{t("history.viewAll")}</span>}
      </header>
      {sessions.length === 0 ? (
        <div className="flex flex-col items-center gap-2 py-8 text-center">
          <span className="flex h-12 w-12 items-center justify-center rounded-2xl bg-primary/10 text-primary">
            <GraduationCap className="h-6 w-6" />
          </span>
          <p className="font-medium">{t("history.empty.title")}</p>
          <p className="max-w-sm text-sm text-muted-foreground">{t("history.empty.description")}</p>
        </div>
      ) : (
        <ul className="grid gap-2 sm:grid-cols-2">
          {sessions.slice(0, SHOWN).map((session) => (
            <li key={session.id}>
              <SessionRow session={session} />
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function SessionRow({ session }: { session: TrainingCall }) {
  const { t } = useTranslation("training");
  const type = session.scenario?.type ?? "custom";
  const card = scenarioCard(type);
  const Icon = card?.icon ?? UNKNOWN_SCENARIO_ICON;
  const tone = TONE_CLASSES[card?.tone ?? "gray"];
  const badge = badgeTone(session.overallScore);
  return (
    <Link
      to={`/training/${encodeURIComponent(session.id)}`}
      className="flex items-center gap-3 rounded-xl border border-border p-3 transition hover:bg-muted/60"
    >
      <span className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-lg ${tone.tile}`}>
        <Icon className="h-4 w-4" />
      </span>
      <span className="min-w-0 flex-1">
        <span className="block truncate text-sm font-medium">{t(`scenario.${type}.name`, card?.name ?? "Custom")}</span>
        <span className="flex items-center gap-1 text-xs text-muted-foreground">
          <Clock className="h-3 w-3" />
          {historyDuration(session.duration)}
        </span>
      </span>
      {badge && session.overallScore !== null && (
        <span className={`rounded-full px-2 py-0.5 text-xs font-semibold tabular-nums ${TONE_CLASSES[badge].tile}`}>
          {Math.round(Math.min(100, Math.max(0, session.overallScore)))}
        </span>
      )}
      <ChevronRight className="h-4 w-4 shrink-0 text-muted-foreground" />
    </Link>
  );
}
