// The live call screen at /call: prepare (goals, prep brief, mode, language), run the call
// (coaching, alerts, goals, transcript), and hand over to the saved call when it is analysed.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router-dom";
import type { CallType, MeetingContext } from "../api/ai";
import type { TranscriptEntry } from "../api/call-types";
import { getUserSettings, type AdvancedModeConfig, type AssistantMode } from "../api/settings";
import { storedTranscriptionLanguage, type TranscriptionLanguage } from "../i18n/transcription-languages";
import { useSignedInAccount } from "../auth/auth-context";
import type { LeaveRequest } from "../common/leave-guard";
import { addExitSave } from "../shell/app-lifecycle";
import type { CallControllerFactory } from "../shell/call-controller";
import { isTextField } from "../shell/shortcuts";
import { useUserSettings } from "../settings/use-user-settings";
import { AnalyzingView } from "./AnalyzingView";
import { configForMode } from "./assistant-mode";
import { callView } from "./call-view";
import { createLiveCallController } from "./create-live-controller";
import { InCallView } from "./InCallView";
import { LeaveCallDialog } from "./LeaveCallDialog";
import { JournalNotice } from "./JournalNotice";
import { leaveGuardReason, useLeaveGuard } from "./use-leave-guard";
import { KeywordAlertTracker } from "./keyword-alert-tracker";
import type { SignalAlert } from "./keyword-alerts";
import { PrepBriefCard } from "./PrepBriefCard";
import { PreparationView } from "./PreparationView";
import type { TrainingSetup } from "./TrainingBadge";
import { hasProduct, usePrepBrief } from "./prep-brief";
import { useCallController } from "./use-call-controller";

export interface LiveCallScreenProps {
  /** Which engine runs the call; the live one unless the route asks for practice. */
  createController?: CallControllerFactory;
  /** Set for a practice call: the screen shows its scenario and opens the scored session at the end. */
  training?: TrainingSetup;
}

function meetingFrom(state: unknown): MeetingContext | null {
  const meeting = (state as { meetingContext?: unknown } | null)?.meetingContext as MeetingContext | undefined;
  if (!meeting || typeof meeting.meetingTitle !== "string" || !Array.isArray(meeting.attendeeNames)) return null;
  return meeting;
}

export function LiveCallScreen({ createController = createLiveCallController, training }: LiveCallScreenProps) {
  const navigate = useNavigate();
  const location = useLocation();
  const meetingContext = useMemo(() => meetingFrom(location.state), [location.state]);
  const [alerts, setAlerts] = useState<readonly SignalAlert[]>([]);
  const tracker = useRef<KeywordAlertTracker | null>(null);

  const dismissAlert = useCallback((id: string) => setAlerts((current) => current.filter((alert) => alert.id !== id)), []);

  const onTranscriptUpdate = useCallback((entry: TranscriptEntry) => {
    tracker.current ??= new KeywordAlertTracker();
    const checker = tracker.current;
    setAlerts((current) => checker.onEntry(current, entry));
  }, []);

  // The journal files the call under the signed-in account; read when the call starts.
  const signedIn = useSignedInAccount();
  const account = useRef<string | null>(signedIn);
  account.current = signedIn;

  const { controller, state } = useCallController(
    createController,
    {
      // The message only: the console keeps what it is given for as long as the page lives.
      onError: (error) => (training ? console.error("[Training] Training call error:", error.message) : console.log("Call recording error:", error.message)),
      onCallComplete: (callId) => navigate(`${training ? "/training" : "/call"}/${encodeURIComponent(callId)}`),
      onTranscriptUpdate,
    },
    { account: () => account.current },
  );

  // Settings feed the controller's product context and default goals whenever they arrive.
  const settings = useUserSettings();
  useEffect(() => {
    if (controller && settings.data) controller.applyUserSettings?.(settings.data);
  }, [controller, settings.data]);

  // The assistant-mode selector: read once, directly; any failure just leaves it hidden.
  const [advancedModeEnabled, setAdvancedModeEnabled] = useState(false);
  const [storedMode, setStoredMode] = useState<AdvancedModeConfig | null>(null);
  const [mode, setMode] = useState<AssistantMode>("sales");
  useEffect(() => {
    // A practice call has no assistant mode to choose.
    if (!controller || training) return;
    let live = true;
    getUserSettings()
      .then(({ settings: read }) => {
        const advanced = read?.advancedMode;
        if (!live || !advanced?.enabled) return;
        setAdvancedModeEnabled(true);
        setStoredMode(advanced);
        if (advanced.activePreset) {
          setMode(advanced.activePreset);
          controller.setAdvancedModeConfig(advanced);
        }
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [controller, training]);

  const [language, setLanguage] = useState<TranscriptionLanguage>(storedTranscriptionLanguage);
  const [languageInUse, setLanguageInUse] = useState<string | null>(null);
  const [callType, setCallType] = useState<CallType | "">("");

  const productContext = settings.data?.productContext ?? null;
  const goalTexts = useMemo(() => (state?.goals ?? []).map((goal) => goal.content), [state?.goals]);
  const goalKey = goalTexts.join("\u0000");
  // Only the texts matter: ticking a goal off must not ask for a new brief.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const stableGoalTexts = useMemo(() => goalTexts, [goalKey]);
  const prep = usePrepBrief({ productContext, callType, goalTexts: stableGoalTexts, meetingContext }, true);

  const start = useCallback(() => {
    if (!controller) return;
    setLanguageInUse(language);
    // The practice engine takes no language: the buyer speaks the UI's.
    (training ? controller.startRecording() : controller.startRecording({ languageCode: language })).catch((error: unknown) => {
      console.log("Failed to start recording:", error);
      setLanguageInUse(null);
    });
  }, [controller, language, training]);

  // Quitting the app mid-call: the app waits briefly while the call is saved. A page that goes
  // away without that warning still sends what a keepalive request can carry.
  useEffect(() => {
    if (!controller) return;
    const removeExitSave = addExitSave(() => controller.saveBeforeQuit?.() ?? Promise.resolve());
    const onPageHide = () => controller.saveOnExit?.();
    window.addEventListener("pagehide", onPageHide);
    return () => {
      removeExitSave();
      window.removeEventListener("pagehide", onPageHide);
    };
  }, [controller]);

  const view = state ? callView(state) : null;

  // "R" starts the call from the preparation view, as the view says.
  useEffect(() => {
    if (view !== "preparation") return;
    const onKeyDown = (event: KeyboardEvent) => {
      if ((event.key === "r" || event.key === "R") && !event.metaKey && !event.ctrlKey && !event.altKey && !isTextField(event.target)) start();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [view, start]);

  // Leaving while the call has something to lose asks first.
  const [leaving, setLeaving] = useState<LeaveRequest | null>(null);
  const guardReason = leaveGuardReason(state);
  useLeaveGuard(guardReason !== null, location.pathname, setLeaving);
  const go = (request: LeaveRequest) => (request.kind === "path" ? navigate(request.path) : request.proceed());
  const saveAndLeave = async () => {
    const request = leaving;
    setLeaving(null);
    if (!controller || !request) return;
    if (controller.getState().unsavedCall) await controller.retrySave?.().catch(() => undefined);
    else await controller.endCallWithoutAnalysis();
    // A save that failed keeps the user here, where the error and Retry are shown.
    if (!controller.getState().unsavedCall) go(request);
  };
  const leaveNow = () => {
    const request = leaving;
    setLeaving(null);
    if (request) go(request);
  };
  const leaveDialog = (
    <LeaveCallDialog
      reason={leaving ? (guardReason ?? "busy") : null}
      onStay={() => setLeaving(null)}
      onSaveAndLeave={() => void saveAndLeave()}
      onLeave={leaveNow}
    />
  );
  const journalNotice = state?.journalError ? <JournalNotice /> : null;

  if (!controller || !state) return null;

  if (view === "analyzing")
    return (
      <>
        {leaveDialog}
        <AnalyzingView />
      </>
    );

  if (view === "preparation") {
    return (
      <>
        {leaveDialog}
        <PreparationView
        state={state}
        controller={controller}
        prepBrief={
          productContext ? (
            <PrepBriefCard
              brief={hasProduct(productContext) ? prep.brief : null}
              loading={settings.isLoading || prep.loading}
              refreshing={prep.refreshing}
              callType={callType}
              onCallType={setCallType}
              onRefresh={() => void prep.refresh()}
            />
          ) : null
        }
        language={language}
        onLanguage={setLanguage}
        advancedModeEnabled={advancedModeEnabled}
        mode={mode}
        onMode={(chosen, label) => {
          setMode(chosen);
          controller.setAdvancedModeConfig(configForMode(chosen, label, storedMode, state.advancedModeConfig));
        }}
        onStart={start}
        training={training}
      />
      </>
    );
  }

  return (
    <>
      {leaveDialog}
      {journalNotice}
      <InCallView
        state={state}
        controller={controller}
        languageInUse={languageInUse ?? state.languageCode}
        alerts={alerts}
        onDismissAlert={dismissAlert}
        brief={prep.brief}
        training={training}
      />
    </>
  );
}
