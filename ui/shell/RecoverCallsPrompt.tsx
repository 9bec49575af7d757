// After sign-in, calls the app could not save last time (it quit, crashed or lost power mid-call)
// are offered back from their journals: recovering saves each as a completed call and then
// offers its analysis; "Not now" keeps the journals for the next start.
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router-dom";
import { History, Loader2 } from "lucide-react";
import { analyzeCall, updateCall } from "../api/calls";
import { analyzeTrainingSession, saveTrainingSession } from "../api/training";
import { coreJournalCommands, type JournalCommands, type JournalSummary } from "./call-journal";
import { recoverJournal, type RecoveryApi } from "./call-recovery";

export interface RecoveryDeps {
  journal: JournalCommands;
  api: RecoveryApi;
  analyze(summary: JournalSummary): Promise<unknown>;
}

const serviceRecovery: RecoveryDeps = {
  journal: coreJournalCommands,
  api: { saveCall: updateCall, savePractice: saveTrainingSession },
  analyze: (summary) => (summary.kind === "practice" ? analyzeTrainingSession(summary.key) : analyzeCall(summary.key)),
};

type ItemState = { step: "waiting" | "recovering" | "saved" | "analyzing" | "gone" } | { step: "failed"; reason: string };
const NOT_STARTED: ItemState = { step: "waiting" };

const openPath = (summary: JournalSummary) => `${summary.kind === "practice" ? "/training" : "/call"}/${encodeURIComponent(summary.key)}`;

export function RecoverCallsPrompt({ account, deps = serviceRecovery }: { account: string; deps?: RecoveryDeps }) {
  const { t } = useTranslation("call");
  const navigate = useNavigate();
  const [journals, setJournals] = useState<JournalSummary[]>([]);
  const [items, setItems] = useState<Record<string, ItemState>>({});
  const [dismissed, setDismissed] = useState(false);

  useEffect(() => {
    let live = true;
    deps.journal
      .list(account)
      .then((found) => live && setJournals(found))
      .catch((failure: unknown) => console.warn("[Zub] Could not list unsaved calls:", failure));
    return () => {
      live = false;
    };
  }, [account, deps]);

  if (dismissed || journals.length === 0) return null;

  const setItem = (key: string, state: ItemState) => setItems((current) => ({ ...current, [key]: state }));
  const recover = async (summary: JournalSummary) => {
    setItem(summary.key, { step: "recovering" });
    try {
      const outcome = await recoverJournal(account, summary, deps.journal, deps.api);
      setItem(summary.key, { step: outcome });
    } catch (failure) {
      setItem(summary.key, { step: "failed", reason: failure instanceof Error ? failure.message : String(failure) });
    }
  };
  const analyze = async (summary: JournalSummary) => {
    setItem(summary.key, { step: "analyzing" });
    await deps.analyze(summary).catch((failure: unknown) => console.warn("[Zub] Analysis of a recovered call failed:", failure));
    navigate(openPath(summary));
  };

  return (
    <section
      role="dialog"
      aria-labelledby="recover-calls-title"
      className="fixed bottom-6 left-1/2 z-50 w-[min(34rem,92vw)] -translate-x-1/2 rounded-2xl border border-border bg-popover p-5 text-popover-foreground shadow-2xl"
    >
      <h2 id="recover-calls-title" className="flex items-center gap-2 text-base font-semibold">
        <History className="h-4 w-4" aria-hidden />
        {t("recovery.title")}
      </h2>
      <p className="mt-1 text-sm text-muted-foreground">{t("recovery.description")}</p>
      <ul className="mt-3 space-y-2">
        {journals.map((summary) => {
          const item = items[summary.key] ?? NOT_STARTED;
          const name = summary.title || (summary.kind === "practice" ? t("recovery.practice") : t("recovery.untitled"));
          return (
            <li key={summary.key} className="rounded-lg border border-border p-3 text-sm">
              <div className="flex items-center justify-between gap-3">
                <span className="min-w-0 truncate">
                  <span className="font-medium">{name}</span>{" "}
                  <span className="text-muted-foreground">
                    · {new Date(summary.updated_at).toLocaleString()} · {t("recovery.lines", { count: summary.segment_count })}
                  </span>
                </span>
                {(item.step === "waiting" || item.step === "failed") && (
                  <button type="button" onClick={() => void recover(summary)} className="shrink-0 rounded-lg bg-primary px-3 py-1 text-xs font-semibold text-primary-foreground">
                    {t("recovery.recover")}
                  </button>
                )}
                {(item.step === "recovering" || item.step === "analyzing") && <Loader2 className="h-4 w-4 shrink-0 animate-spin" aria-label={t("recovery.recovering")} />}
                {item.step === "saved" && (
                  <span className="flex shrink-0 gap-2">
                    <button type="button" onClick={() => void analyze(summary)} className="rounded-lg bg-primary px-3 py-1 text-xs font-semibold text-primary-foreground">
                      {t("recovery.analyze")}
                    </button>
                    <button type="button" onClick={() => navigate(openPath(summary))} className="rounded-lg border border-border px-3 py-1 text-xs font-medium">
                      {t("recovery.open")}
                    </button>
                  </span>
                )}
              </div>
              {item.step === "saved" && <p className="mt-1 text-xs text-emerald-600 dark:text-emerald-400">{t("recovery.recovered")}</p>}
              {item.step === "gone" && <p className="mt-1 text-xs text-amber-700 dark:text-amber-300">{t("recovery.gone")}</p>}
              {item.step === "failed" && <p className="mt-1 text-xs text-rose-600 dark:text-rose-400">{t("recovery.failed", { reason: item.reason })}</p>}
            </li>
          );
        })}
      </ul>
      <div className="mt-4 flex justify-end">
        <button type="button" onClick={() => setDismissed(true)} className="rounded-lg border border-border px-4 py-2 text-sm font-medium hover:bg-muted">
          {t("recovery.dismiss")}
        </button>
      </div>
    </section>
  );
}
