import { RefreshCw, Sparkles } from "lucide-react";
import clsx from "clsx";
import { useTranslation } from "react-i18next";
import type { CallType, PrepBrief } from "../api/ai";
import { CALL_TYPES } from "./prep-brief";
import { objectionText } from "./server-answers";

/** Widths of the grey bars that stand in for the brief while it loads. */
const PLACEHOLDER_WIDTHS = ["w-3/4", "w-full", "w-2/3"];

export function PrepBriefCard({
  brief,
  loading,
  refreshing,
  callType,
  onCallType,
  onRefresh,
}: {
  brief: PrepBrief | null;
  loading: boolean;
  refreshing: boolean;
  callType: CallType | "";
  onCallType: (callType: CallType | "") => void;
  onRefresh: () => void;
}) {
  const { t } = useTranslation("call");
  const { t: tCommon } = useTranslation("common");
  return (
    <section className="hero-card rounded-2xl p-5" data-testid="prep-brief">
      <header className="mb-4 flex flex-wrap items-center gap-3">
        <h2 className="flex items-center gap-2 font-semibold">
          <Sparkles className="h-4 w-4 text-primary" aria-hidden />
          {t("prepBrief.title")}
        </h2>
        <select
          aria-label={t("prepBrief.callType.general")}
          value={callType}
          onChange={(event) => onCallType(event.target.value as CallType | "")}
          className="rounded-lg border border-border bg-card px-2 py-1 text-sm"
        >
          {CALL_TYPES.map((option) => (
            <option key={option.value} value={option.value}>
              {t(option.textKey)}
            </option>
          ))}
        </select>
        <span className="ml-auto flex items-center gap-3">
          {refreshing && (
            <span className="flex items-center gap-1.5 text-xs text-muted-foreground">
              <RefreshCw className="h-3 w-3 animate-spin" aria-hidden />
              {t("prepBrief.updating")}
            </span>
          )}
          <button
            type="button"
            onClick={onRefresh}
            disabled={loading || refreshing}
            className="flex items-center gap-1.5 rounded-lg border border-border px-2.5 py-1 text-xs font-medium hover:bg-muted disabled:opacity-50"
          >
            <RefreshCw className={clsx("h-3.5 w-3.5", loading && "animate-spin")} aria-hidden />
            {tCommon("actions.refresh")}
          </button>
        </span>
      </header>
      {loading ? (
        <div className="space-y-2" aria-busy>
          {PLACEHOLDER_WIDTHS.map((width) => (
            <div key={width} className={clsx("h-3 rounded bg-muted", width)} />
          ))}
        </div>
      ) : brief ? (
        <div className="space-y-4 text-sm select-text">
          {brief.suggestedOpening && (
            <div className="rounded-xl border border-primary/20 bg-primary/5 p-3">
              <p className="mb-1 text-xs font-semibold uppercase tracking-wider text-primary">{t("prepBrief.opening")}</p>
              <p className="italic">“{brief.suggestedOpening}”</p>
            </div>
          )}
          <div className="grid gap-4 sm:grid-cols-2">
            {brief.keyPoints.length > 0 && (
              <div>
                <p className="mb-1 text-xs font-semibold uppercase tracking-wider text-muted-foreground">{t("prepBrief.keyPoints")}</p>
                <ul className="list-disc space-y-1 pl-4">
                  {brief.keyPoints.map((point, index) => (
                    <li key={index}>{point}</li>
                  ))}
                </ul>
              </div>
            )}
            {brief.objectionsToPrepare.length > 0 && (
              <div>
                <p className="mb-1 text-xs font-semibold uppercase tracking-wider text-muted-foreground">{t("prepBrief.objections")}</p>
                <ul className="list-disc space-y-1 pl-4">
                  {brief.objectionsToPrepare.map((objection, index) => (
                    <li key={index}>{objectionText(objection)}</li>
                  ))}
                </ul>
              </div>
            )}
          </div>
          {brief.reminders.length > 0 && (
            <div className="flex flex-wrap gap-2">
              {brief.reminders.map((reminder, index) => (
                <span key={index} className="rounded-full border border-border bg-muted px-2.5 py-0.5 text-xs">
                  {reminder}
                </span>
              ))}
            </div>
          )}
        </div>
      ) : (
        <p className="text-sm text-muted-foreground">{t("goals.setGoals")}</p>
      )}
    </section>
  );
}
