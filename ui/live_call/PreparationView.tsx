import { useState, type ReactNode } from "react";
import { AlertCircle, Mic, Plus, Sparkles } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router-dom";
import type { AssistantMode } from "../api/settings";
import type { CallController, CallControllerState } from "../shell/call-controller";
import { fixedEnglish } from "../i18n/fixed-english";
import { KeyCap } from "../shell/KeyCap";
import type { TranscriptionLanguage } from "../i18n/transcription-languages";
import { AssistantModeSelector } from "./AssistantModeSelector";
import { GoalChecklistItem } from "./GoalChecklistItem";
import { TrainingBadge, type TrainingSetup } from "./TrainingBadge";
import { TranscriptionLanguageSelector } from "./TranscriptionLanguageSelector";

export interface PreparationViewProps {
  state: CallControllerState;
  controller: CallController;
  /** The prep-brief card, or null when there is no product context. */
  prepBrief: ReactNode | null;
  language: TranscriptionLanguage;
  onLanguage: (code: TranscriptionLanguage) => void;
  advancedModeEnabled: boolean;
  mode: AssistantMode;
  onMode: (mode: AssistantMode, label: string) => void;
  onStart: () => void;
  /** A practice call: its own title and badge, and no mode or language to choose. */
  training?: TrainingSetup;
}

export function PreparationView({ state, controller, prepBrief, language, onLanguage, advancedModeEnabled, mode, onMode, onStart, training }: PreparationViewProps) {
  const { t } = useTranslation("call");
  const navigate = useNavigate();
  const [goalText, setGoalText] = useState("");
  const addGoal = () => {
    const text = goalText.trim();
    if (!text) return;
    controller.addGoal(text);
    setGoalText("");
  };

  return (
    <div className="mx-auto w-full max-w-5xl space-y-6 p-8" data-testid="preparation-view">
      {state.error && (
        <div role="alert" className="flex items-start gap-3 rounded-xl border border-rose-500/30 bg-rose-500/10 p-4 text-sm">
          <AlertCircle className="mt-0.5 h-4 w-4 shrink-0 text-rose-600 dark:text-rose-400" aria-hidden />
          <div className="flex-1">
            <p className="font-semibold text-rose-700 dark:text-rose-300">{t("error")}</p>
            <p className="select-text text-rose-700/90 dark:text-rose-200/90">{state.error.message}</p>
            {state.unsavedCall && (
              <div className="mt-3 flex flex-wrap items-center gap-2">
                <span className="text-foreground">{t("unsaved.description", { count: state.unsavedCall.entries })}</span>
                <button type="button" onClick={() => void controller.retrySave?.().catch(() => undefined)} className="rounded-lg bg-rose-600 px-3 py-1 text-xs font-semibold text-white hover:bg-rose-700">
                  {t("unsaved.retry")}
                </button>
                <button type="button" onClick={() => controller.discardUnsavedCall?.()} className="rounded-lg border border-border px-3 py-1 text-xs font-medium hover:bg-muted">
                  {t("unsaved.discard")}
                </button>
              </div>
            )}
          </div>
        </div>
      )}

      <header>
        <div className="flex flex-wrap items-center gap-3">
          <h1 className="text-2xl font-bold tracking-tight">{training ? t("training.title") : t("preCall.title")}</h1>
          {training && <TrainingBadge setup={training} variant="preparation" />}
        </div>
        <p className="text-sm text-muted-foreground">{training ? t("training.subtitle") : t("preCall.subtitle")}</p>
      </header>

      {prepBrief ?? (
        <section className="flex items-center gap-4 rounded-2xl border border-primary/20 bg-primary/5 p-5">
          <Sparkles className="h-6 w-6 shrink-0 text-primary" aria-hidden />
          <div className="flex-1">
            <h2 className="font-semibold">{t("coaching.title")}</h2>
            <p className="text-sm text-muted-foreground">{t("coaching.suggestion")}</p>
          </div>
          <button type="button" onClick={() => navigate("/settings")} className="rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-primary-foreground hover:opacity-90">
            {t("setUp")}
          </button>
        </section>
      )}

      <div className="grid gap-6 md:grid-cols-2">
        <section className="flex flex-col rounded-2xl border border-border bg-card p-5" data-testid="goals-card">
          <h2 className="font-semibold">{t("goals.title")}</h2>
          <p className="mb-3 text-sm text-muted-foreground">{t("goals.description")}</p>
          <div className="flex-1 space-y-1">
            {state.goals.length === 0 ? (
              <p className="py-6 text-center text-sm text-muted-foreground">{t("goals.noGoals")}</p>
            ) : (
              state.goals.map((goal) => (
                <GoalChecklistItem key={goal.id} id={goal.id} content={goal.content} completed={goal.completed} onToggle={controller.toggleGoal} onRemove={controller.removeGoal} />
              ))
            )}
          </div>
          <div className="mt-3 flex gap-2">
            <input
              value={goalText}
              onChange={(event) => setGoalText(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter") addGoal();
              }}
              placeholder={t("goals.placeholder")}
              className="min-w-0 flex-1 rounded-lg border border-input bg-background px-3 py-2 text-sm outline-none focus:border-primary"
            />
            <button type="button" aria-label={t("goals.placeholder")} onClick={addGoal} disabled={!goalText.trim()} className="rounded-lg bg-primary px-3 text-primary-foreground disabled:opacity-40">
              <Plus className="h-4 w-4" aria-hidden />
            </button>
          </div>
        </section>

        <section className="flex flex-col items-center gap-4 rounded-2xl border border-border bg-card p-6 text-center">
          <div className="relative flex h-20 w-20 items-center justify-center">
            {/* A still glow: the view can stay open for long, and an endless animation would keep
                the page drawing at full rate all that time. */}
            <span className="absolute inset-0 rounded-3xl bg-[radial-gradient(closest-side,hsl(var(--primary)/0.3),transparent)]" aria-hidden />
            <span className="relative flex h-16 w-16 items-center justify-center rounded-2xl bg-primary/15 text-primary">
              <Mic className="h-8 w-8" aria-hidden />
            </span>
          </div>
          <div>
            <h2 className="text-lg font-semibold">{t("preCall.readyTitle")}</h2>
            <p className="text-sm text-muted-foreground">{t("preCall.description")}</p>
          </div>
          {advancedModeEnabled && !training && <AssistantModeSelector value={mode} onChange={onMode} />}
          {!training && (
            <div className="w-full space-y-2 text-left">
              <p className="text-xs font-semibold uppercase tracking-wider text-muted-foreground">{t("preCall.transcriptionLanguage")}</p>
              <TranscriptionLanguageSelector value={language} onChange={onLanguage} />
            </div>
          )}
          <button type="button" onClick={onStart} className="flex w-full items-center justify-center gap-2 rounded-xl bg-primary px-6 py-3 text-base font-semibold text-primary-foreground shadow-lg shadow-primary/20 hover:opacity-90">
            <Mic className="h-5 w-5" aria-hidden />
            {t("preCall.startRecording")}
          </button>
          <p className="flex items-center gap-2 text-xs text-muted-foreground">
            {t("preCall.orPressR")} <KeyCap>{fixedEnglish("R")}</KeyCap>
          </p>
        </section>
      </div>
    </div>
  );
}
