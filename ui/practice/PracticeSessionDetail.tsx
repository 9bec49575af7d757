// One scored practice session ("/training/:id"): header, score, feedback, transcript and skills.
import { AlertTriangle, ArrowLeft, Clock, Play } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useNavigate, useParams } from "react-router-dom";
import type { TrainingCall } from "../api/training";
import { SessionFeedback } from "./SessionFeedback";
import { SessionSidePanel } from "./SessionSidePanel";
import { TwoColumnSkeleton } from "./Skeleton";
import { practiceUrl } from "./practice-url";
import { detailDuration } from "./progress-view";
import { UNKNOWN_SCENARIO_ICON, scenarioCard } from "./scenario-catalog";
import { useTrainingSession } from "./use-training-data";

const primaryButton =
  "inline-flex items-center justify-center gap-2 rounded-xl bg-primary px-4 py-2 text-sm font-semibold text-primary-foreground shadow-sm transition hover:brightness-105";
const outlineButton =
  "inline-flex items-center justify-center gap-2 rounded-xl border border-border px-4 py-2 text-sm font-medium transition hover:bg-muted";

export function PracticeSessionDetail() {
  const { id = "" } = useParams();
  const { t } = useTranslation("training");
  const navigate = useNavigate();
  const { data: session, isPending, isError, refetch } = useTrainingSession(id);

  if (isPending) return <TwoColumnSkeleton heroHeight="h-20" />;
  if (isError || !session) {
    return (
      <div className="flex flex-1 flex-col items-center justify-center gap-3 p-10 text-center">
        <AlertTriangle className="h-12 w-12 text-red-500" />
        <h1 className="text-xl font-semibold">{t("detail.error.title")}</h1>
        <p className="text-sm text-muted-foreground">{t("detail.error.description")}</p>
        <div className="mt-2 flex gap-2">
          <button type="button" className={primaryButton} onClick={() => void refetch()}>
            {t("detail.error.retry")}
          </button>
          <button type="button" className={outlineButton} onClick={() => navigate("/training")}>
            {t("detail.backToTraining")}
          </button>
        </div>
      </div>
    );
  }

  const again = () => navigate(practiceUrl({ scenario: session.scenario.type, difficulty: session.scenario.difficulty }));
  return (
    <div className="mx-auto w-full max-w-6xl space-y-6 p-6">
      <SessionHeader session={session} onBack={() => navigate("/training")} onPracticeAgain={again} />
      {session.analysis ? (
        <div className="grid items-start gap-6 lg:grid-cols-3">
          <div className="space-y-6 lg:col-span-2">
            <SessionFeedback analysis={session.analysis} transcript={session.transcript ?? []} />
          </div>
          <SessionSidePanel
            analysis={session.analysis}
            onSuggestion={(customContext) =>
              navigate(practiceUrl({ scenario: "custom", difficulty: session.scenario.difficulty, customContext }))
            }
          />
        </div>
      ) : (
        <section className="flex flex-col items-center gap-3 rounded-2xl border border-border bg-card p-10 text-center shadow-sm">
          <AlertTriangle className="h-10 w-10 text-amber-500" />
          <h2 className="text-lg font-semibold">{t("detail.noAnalysis.title")}</h2>
          <p className="max-w-md text-sm text-muted-foreground">{t("detail.noAnalysis.description")}</p>
          <button type="button" className={primaryButton} onClick={again}>
            <Play className="h-4 w-4" />
            {t("detail.tryAgain")}
          </button>
        </section>
      )}
    </div>
  );
}

function SessionHeader({ session, onBack, onPracticeAgain }: { session: TrainingCall; onBack(): void; onPracticeAgain(): void }) {
  const { t, i18n } = useTranslation("training");
  const { type, difficulty } = session.scenario;
  const Icon = scenarioCard(type)?.icon ?? UNKNOWN_SCENARIO_ICON;
  const created = new Date(session.createdAt);
  return (
    <header className="flex flex-wrap items-center gap-4">
      <button type="button" onClick={onBack} aria-label={t("detail.backToTraining")} className="rounded-lg p-2 text-muted-foreground hover:bg-muted hover:text-foreground">
        <ArrowLeft className="h-5 w-5" />
      </button>
      <span className="flex h-11 w-11 items-center justify-center rounded-xl bg-primary/15 text-primary">
        <Icon className="h-5 w-5" />
      </span>
      <div className="min-w-0 flex-1">
        <h1 className="truncate text-xl font-bold">{t(`scenario.${type}.name`, type)}</h1>
        <p className="flex flex-wrap items-center gap-x-3 gap-y-1 text-sm text-muted-foreground">
          <span className="inline-flex items-center gap-1">
            <Clock className="h-3.5 w-3.5" />
            {detailDuration(session.duration)}
          </span>
          <span>{t(`difficulty.${difficulty}.name`, difficulty)}</span>
          {!Number.isNaN(created.getTime()) && <span>{created.toLocaleDateString(i18n.language)}</span>}
        </p>
      </div>
      <button type="button" className={primaryButton} onClick={onPracticeAgain}>
        <Play className="h-4 w-4" />
        {t("detail.practiceAgain")}
      </button>
    </header>
  );
}
