import { memo } from "react";
import { Pause, Play, Square } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { PrepBrief } from "../api/ai";
import type { CallController, CallControllerState } from "../shell/call-controller";
import { BottomBar } from "./BottomBar";
import { inCallPanel } from "./call-view";
import { CoachingCard } from "./CoachingCard";
import { TONE_BG, TONE_TEXT, talkTimeTone } from "./coaching-look";
import { ConnectionLostPanel } from "./ConnectionLostPanel";
import type { SignalAlert } from "./keyword-alerts";
import { useUiLanguage } from "../i18n/use-ui-language";
import { LanguageBadge } from "./LanguageBadge";
import { liveCallText } from "./live-call-texts";
import { NumberInText } from "./NumberInText";
import { OtherSideNotice } from "./OtherSideNotice";
import { SideLevels } from "./SideLevels";
import { LiveClock, LiveStatusDot } from "./LiveClock";
import { LiveTranscriptProvider } from "./live-transcript";
import { SignalAlertCard } from "./SignalAlertCard";
import { TrainingBadge, type TrainingSetup } from "./TrainingBadge";
import clsx from "clsx";

export interface InCallViewProps {
  state: CallControllerState;
  controller: CallController;
  languageInUse: string | null;
  alerts: readonly SignalAlert[];
  /** Stable across renders, so the alerts are drawn again only when they change. */
  onDismissAlert: (id: string) => void;
  brief: PrepBrief | null;
  /** A practice call shows its scenario instead of the transcription language. */
  training?: TrainingSetup;
}

// The panels are drawn again only when their own data changes: a transcript result redraws
// the transcript's parts (through the context) and not the coaching, the alerts or the bottom bar.
const Coaching = memo(CoachingCard);

const TalkTime = memo(function TalkTime({ percent }: { percent: number }) {
  const { t } = useTranslation("call");
  const tone = talkTimeTone(percent);
  if (!tone) return null;
  return (
    <span className="flex items-center gap-2 text-xs text-muted-foreground" data-testid="talk-time">
      {/* A fixed, contained track whose fill scales: a new share repaints this box alone. */}
      <span className="h-1.5 w-16 overflow-hidden rounded-full bg-muted [contain:strict]">
        <span className={clsx("block h-full w-full origin-left", TONE_BG[tone])} style={{ transform: `scaleX(${percent / 100})` }} />
      </span>
      <span className={TONE_TEXT[tone]}>
        <NumberInText text={t("talkTime", { percent })} value={percent} height="h-4" />
      </span>
    </span>
  );
});

const Alerts = memo(function Alerts({ alerts, onDismiss }: { alerts: readonly SignalAlert[]; onDismiss: (id: string) => void }) {
  return (
    <div className="space-y-2 px-5 pt-4" aria-live="polite">
      {alerts.slice(-2).map((alert) => (
        <SignalAlertCard key={alert.id} type={alert.type} message={alert.message} quote={alert.quote} onDismiss={() => onDismiss(alert.id)} />
      ))}
    </div>
  );
});

export function InCallView({ state, controller, languageInUse, alerts, onDismissAlert, brief, training }: InCallViewProps) {
  const { t } = useTranslation("call");
  const language = useUiLanguage();
  const panel = inCallPanel(state);
  const coaching = state.coaching?.message ? state.coaching : null;
  const firstGoal = state.goals[0]?.content;

  return (
    <LiveTranscriptProvider state={state} controller={controller}>
      <div className="flex h-full min-h-0 flex-1 flex-col" data-testid="in-call-view">
        <header className="flex items-center gap-3 border-b border-border bg-card/95 px-5 py-3">
          <LiveStatusDot controller={controller} paused={state.isPaused} />
          <span className="text-sm font-semibold" data-testid="call-status">
            {state.isConnecting ? t("recording.connecting") : state.isPaused ? t("recording.paused") : t("recording.status")}
          </span>
          <LiveClock controller={controller} />
          {training ? <TrainingBadge setup={training} variant="in-call" /> : <LanguageBadge code={languageInUse} />}
          <TalkTime percent={state.userTalkPercentage} />
          {controller.sides && <SideLevels feed={controller.sides} live={!state.isPaused && !state.isConnecting && !state.connectionLost} />}
          <span className="flex-1" />
          <button
            type="button"
            aria-label={liveCallText(language, state.isPaused ? "resume" : "pause")}
            onClick={() => void (state.isPaused ? controller.resumeRecording() : controller.pauseRecording())}
            // With the stream lost there is nothing to pause or resume: the panel below offers the ways on.
            disabled={state.isConnecting || state.connectionLost}
            className="flex h-9 w-9 items-center justify-center rounded-lg border border-border hover:bg-muted disabled:opacity-50"
          >
            {state.isPaused ? <Play className="h-4 w-4" aria-hidden /> : <Pause className="h-4 w-4" aria-hidden />}
          </button>
          <button
            type="button"
            onClick={() => void controller.stopRecording().catch(() => undefined)}
            disabled={state.isConnecting || state.isEnding}
            className="flex items-center gap-2 rounded-lg bg-rose-600 px-4 py-2 text-sm font-semibold text-white hover:bg-rose-700 disabled:opacity-50"
          >
            <Square className="h-3.5 w-3.5 fill-current" aria-hidden />
            {t("recording.endCall")}
          </button>
        </header>
        {controller.sides && <OtherSideNotice feed={controller.sides} />}

        {panel === "connection-lost" || panel === "connection-lost-paused" ? (
          <ConnectionLostPanel state={state} controller={controller} />
        ) : (
          <div className="flex min-h-0 flex-1 flex-col">
            <Alerts alerts={alerts} onDismiss={onDismissAlert} />
            <div className="flex flex-1 items-center justify-center overflow-y-auto p-6">
              {panel === "paused" ? (
                <div className="max-w-md text-center" data-testid="pause-panel">
                  <span className="mx-auto mb-3 flex h-12 w-12 items-center justify-center rounded-full bg-amber-500/15 text-amber-600 dark:text-amber-400">
                    <Pause className="h-6 w-6" aria-hidden />
                  </span>
                  <h2 className="text-xl font-semibold">{t("pauseState.title")}</h2>
                  <p className="text-sm text-muted-foreground">{t("pauseState.description")}</p>
                  {state.transcript.length > 0 && <p className="mt-2 text-xs text-muted-foreground">{t("pauseState.segmentsCaptured", { count: state.transcript.length })}</p>}
                </div>
              ) : (
                <Coaching
                  message={coaching ? coaching.message : firstGoal ? t("coaching.initialWithGoal", { goal: firstGoal }) : t("coaching.initialWithoutGoal")}
                  context={coaching ? coaching.context || coaching.talkTimeAdvice : t("coaching.initialContext")}
                  coachingType={coaching?.coachingType ?? "positive_reinforcement"}
                  health={coaching?.callHealth ?? 60}
                  momentum={coaching?.momentum ?? "positive"}
                  suggestedQuestion={coaching?.suggestedQuestion}
                  countdownSince={coaching ?? undefined}
                  countdownRunning={state.isRecording && !state.isPaused}
                />
              )}
            </div>
          </div>
        )}
        <BottomBar goals={state.goals} actionItems={state.actionItems} controller={controller} brief={brief} />
      </div>
    </LiveTranscriptProvider>
  );
}
