// One saved call at "/call/:id": outcome, analysis, transcript, qualification, follow-up and chat.
import { useNavigate, useParams } from "react-router-dom";
import { useTranslation } from "react-i18next";
import { AlertCircle, ArrowLeft, Check, CheckCircle, Loader2, RefreshCw, Sparkles } from "lucide-react";
import clsx from "clsx";
import type { CallRecord } from "../api/calls";
import { formatDuration } from "../common/format-duration";
import { hostConfig } from "../shell/core-host";
import { openUrl } from "../shell/platform-services";
import { dealHealthOf, startedAtOf } from "./call-list";
import { useCallDetail } from "./use-call-detail";
import { calendarUrl, emailDraft, shareText } from "./follow-up-text";
import { copyText } from "./clipboard";
import { useCopiedFlag } from "./use-copied-flag";
import { OutcomeBar } from "./OutcomeBar";
import { SummaryCard } from "./SummaryCard";
import { KeyMomentsTimeline } from "./KeyMomentsTimeline";
import { TranscriptCard } from "./TranscriptCard";
import { LeadQualificationCard } from "./LeadQualificationCard";
import { clampPercent } from "./lead-qualification";
import { ActionItemList } from "./ActionItemList";
import { GoalsCard } from "./GoalsCard";
import { EditableTitle } from "./EditableTitle";
import { ExportMarkdownButton } from "./ExportMarkdownButton";
import { AssistantChat } from "./AssistantChat";

/** Development default of the calendar page, used when the page runs outside the desktop app. */
const FALLBACK_CALENDAR_URL = "https://calendar.google.com";

export function CallDetailScreen() {
  const { id = "" } = useParams();
  // A new page per call: nothing of one call's page, answers or chat reaches another's.
  return <CallDetail key={id} id={id} />;
}

const card = "rounded-2xl border border-border bg-card p-5";
const outlineButton =
  "flex items-center gap-2 rounded-lg border border-border bg-card px-3 py-2 text-sm font-medium hover:bg-muted disabled:opacity-60";

function logCopyFailure(error: unknown) {
  console.error("Failed to copy to clipboard:", error);
}

function CallDetail({ id }: { id: string }) {
  const { t, i18n } = useTranslation("call");
  const navigate = useNavigate();
  const detail = useCallDetail(id);
  const { call } = detail;

  if (detail.loading) return <LoadingView />;
  if (detail.error || !call) {
    return (
      <CenteredState
        icon={<AlertCircle className="h-12 w-12 text-red-500" aria-hidden />}
        title={t("summary.failedTitle")}
        text={detail.error ?? t("summary.notFound")}
        onBack={() => navigate("/library")}
        backLabel={t("summary.backToLibrary")}
      />
    );
  }
  if (call.status === "PROCESSING") {
    return (
      <CenteredState
        icon={<Sparkles className="h-12 w-12 animate-[spin_3s_linear_infinite] text-primary" aria-hidden />}
        title={t("summary.processingTitle")}
        text={t("summary.processingDescription")}
        onBack={() => navigate("/library")}
        backLabel={t("summary.backToLibrary")}
      />
    );
  }
  return <DetailView call={call} detail={detail} language={i18n.language} />;
}

interface DetailViewProps {
  call: CallRecord;
  detail: ReturnType<typeof useCallDetail>;
  language: string;
}

function DetailView({ call, detail, language }: DetailViewProps) {
  const { t } = useTranslation("call");
  const navigate = useNavigate();
  const [shareCopied, markShareCopied] = useCopiedFlag();
  const [emailCopied, markEmailCopied] = useCopiedFlag();
  // Every figure and rating on the page reads the health within 0–100, whatever the record holds.
  const health = clampPercent(dealHealthOf(call));
  const goals = call.goals ?? [];
  const items = call.actionItems ?? [];
  const openItems = items.filter((item) => !item.completed).length;
  const summary = call.summary ?? null;
  const moments = summary?.keyMoments ?? [];
  const transcript = call.transcript ?? [];
  const started = startedAtOf(call);

  const share = () =>
    copyText(
      shareText(
        call,
        { untitled: t("title.untitled"), summaryLabel: t("share.summaryLabel"), actionItemsLabel: t("share.actionItemsLabel") },
        language,
      ),
    ).then(markShareCopied, logCopyFailure);

  const draftEmail = () =>
    copyText(
      emailDraft(call, {
        subject: (title) => t("emailTemplate.subject", { title }),
        greeting: t("emailTemplate.greeting"),
        body: t("emailTemplate.body"),
        nextSteps: t("emailTemplate.nextSteps"),
        closing: t("emailTemplate.closing"),
      }),
    ).then(markEmailCopied, logCopyFailure);

  const schedule = () => {
    const base = hostConfig()?.calendarUrl || FALLBACK_CALENDAR_URL;
    openUrl(calendarUrl(call, base, new Date())).catch((error: unknown) => console.error("Failed to open calendar URL:", error));
  };

  const copyFollowUp = () => copyText(summary?.followUpEmail ?? "").catch(logCopyFailure);

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-5 px-8 py-8">
      <header className="flex flex-wrap items-start gap-4">
        <button type="button" aria-label={t("summary.backToLibrary")} onClick={() => navigate("/library")} className="mt-1 rounded-lg p-2 text-muted-foreground hover:bg-muted hover:text-foreground">
          <ArrowLeft className="h-5 w-5" />
        </button>
        <div className="min-w-0 flex-1">
          <EditableTitle title={call.title ?? ""} untitled={t("summary.untitled")} onSave={detail.saveTitle} />
          <p className="mt-1 text-sm text-muted-foreground">
            {started
              ? started.toLocaleString("en-US", { weekday: "long", month: "short", day: "numeric", hour: "numeric", minute: "2-digit" })
              : "—"}
            {" · "}
            {formatDuration(call.duration ?? 0)}
          </p>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <button type="button" onClick={() => void detail.reanalyze()} disabled={detail.reanalyzing} className={outlineButton}>
            <RefreshCw className={clsx("h-4 w-4", detail.reanalyzing && "animate-spin")} aria-hidden />
            {t("summary.reanalyze")}
          </button>
          <button type="button" onClick={() => void share()} className={outlineButton}>
            {shareCopied ? <Check className="h-4 w-4 text-green-500" aria-hidden /> : null}
            {shareCopied ? t("summary.copied") : t("summary.share")}
          </button>
          {summary?.followUpEmail && (
            <button type="button" onClick={() => void copyFollowUp()} className={outlineButton}>
              {t("summary.copyEmail")}
            </button>
          )}
          <ExportMarkdownButton call={call} language={language} className={outlineButton} />
        </div>
      </header>

      <OutcomeBar health={health} goalsCompleted={goals.filter((goal) => goal.completed).length} goalsTotal={goals.length} openActions={openItems} duration={call.duration ?? 0} />

      <div className="grid grid-cols-1 gap-5 lg:grid-cols-3">
        <div className="flex min-w-0 flex-col gap-5 lg:col-span-2">
          {summary?.customOutput ? (
            <section className={card}>
              <header className="mb-3 flex items-center justify-between">
                <h2 className="text-sm font-semibold">{summary.agentRole || t("summary.customAnalysisFallback")}</h2>
                <CopyButton text={summary.customOutput} label={t("summary.copy")} />
              </header>
              <pre className="font-sans text-sm leading-relaxed whitespace-pre-wrap">{summary.customOutput}</pre>
            </section>
          ) : summary?.overview ? (
            <SummaryCard overview={summary.overview} onRegenerate={() => void detail.reanalyze()} />
          ) : (
            <section className={card}>
              <h2 className="mb-2 text-sm font-semibold">{t("summary.aiSummary")}</h2>
              <p className="mb-3 text-sm text-muted-foreground">{t("summary.noSummary")}</p>
              <button type="button" onClick={() => void detail.reanalyze()} disabled={detail.reanalyzing} className="flex items-center gap-2 rounded-lg bg-primary px-3 py-2 text-sm font-semibold text-primary-foreground disabled:opacity-60">
                {detail.reanalyzing ? <Loader2 className="h-4 w-4 animate-spin" aria-hidden /> : <Sparkles className="h-4 w-4" aria-hidden />}
                {t("summary.generateSummary")}
              </button>
            </section>
          )}

          {moments.length > 0 && (
            <section className={card}>
              <header className="mb-4 flex items-center justify-between">
                <h2 className="text-sm font-semibold">{t("summary.keyMoments")}</h2>
                <span className="text-xs text-muted-foreground">{t("summary.moments", { count: moments.length })}</span>
              </header>
              <KeyMomentsTimeline moments={moments} duration={call.duration ?? 0} />
            </section>
          )}

          {summary?.followUpEmail && (
            <section className={card}>
              <header className="mb-3 flex items-center justify-between">
                <h2 className="text-sm font-semibold">{t("summary.followUpEmail")}</h2>
                <CopyButton text={summary.followUpEmail} label={t("summary.copy")} />
              </header>
              <pre className="font-sans text-sm leading-relaxed whitespace-pre-wrap">{summary.followUpEmail}</pre>
            </section>
          )}

          {transcript.length > 0 && <TranscriptCard segments={transcript} />}
        </div>

        <div className="flex min-w-0 flex-col gap-5">
          <LeadQualificationCard health={health} />
          <section className={card}>
            <h2 className="mb-3 text-sm font-semibold">{t("summary.quickActions")}</h2>
            <div className="flex flex-col gap-2">
              {!summary?.followUpEmail && (
                <button type="button" onClick={() => void draftEmail()} className={outlineButton}>
                  {emailCopied ? t("summary.copied") : t("summary.draftEmail")}
                </button>
              )}
              <button type="button" onClick={schedule} className={outlineButton}>
                {t("summary.scheduleCall")}
              </button>
            </div>
          </section>
          <section className={card}>
            <header className="mb-3 flex items-center justify-between">
              <h2 className="text-sm font-semibold">{t("summary.actionItems")}</h2>
              {openItems > 0 && <span className="text-xs text-amber-600 dark:text-amber-400">{t("summary.pending", { count: openItems })}</span>}
            </header>
            {items.length > 0 ? (
              <ActionItemList items={items} onToggle={(itemId) => void detail.toggleActionItem(itemId)} />
            ) : (
              <p className="flex items-center gap-2 text-sm text-muted-foreground">
                <CheckCircle className="h-4 w-4" aria-hidden />
                {t("summary.noActionItems")}
              </p>
            )}
          </section>
          {goals.length > 0 && <GoalsCard goals={goals} />}
        </div>
      </div>

      <AssistantChat
        mode="call"
        callId={call.id}
        title={t("chat.callTitle")}
        placeholder={t("chat.callPlaceholder")}
        emptyPrompt={t("chat.callEmptyPrompt")}
        suggestedQuestions={[t("chat.callQ1"), t("chat.callQ2"), t("chat.callQ3"), t("chat.callQ4")]}
      />
    </div>
  );
}

function CopyButton({ text, label }: { text: string; label: string }) {
  return (
    <button type="button" onClick={() => void copyText(text).catch(logCopyFailure)} className="rounded-md px-2 py-1 text-xs font-medium text-muted-foreground hover:bg-muted hover:text-foreground">
      {label}
    </button>
  );
}

function CenteredState({ icon, title, text, onBack, backLabel }: { icon: React.ReactNode; title: string; text: string; onBack(): void; backLabel: string }) {
  return (
    <div className="flex flex-1 flex-col items-center justify-center gap-3 p-10 text-center">
      {icon}
      <h1 className="text-xl font-semibold">{title}</h1>
      <p className="max-w-md text-sm text-muted-foreground">{text}</p>
      <button type="button" onClick={onBack} className="mt-2 flex items-center gap-2 rounded-lg border border-border bg-card px-4 py-2 text-sm font-medium hover:bg-muted">
        <ArrowLeft className="h-4 w-4" aria-hidden />
        {backLabel}
      </button>
    </div>
  );
}

function LoadingView() {
  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-5 px-8 py-8" aria-busy="true">
      <div className="h-10 w-1/2 animate-pulse rounded-lg bg-muted" />
      <div className="h-24 animate-pulse rounded-2xl bg-muted" />
      <div className="grid grid-cols-1 gap-5 lg:grid-cols-3">
        <div className="h-72 animate-pulse rounded-2xl bg-muted lg:col-span-2" />
        <div className="h-72 animate-pulse rounded-2xl bg-muted" />
      </div>
    </div>
  );
}
