// The UI-side owner of one live call: it gets a streaming session, starts the core's call and
// keeps it going across dropped streams, and folds the core's events into the transcript. The
// assistant's schedules, speaker identification and the ending and saving of the call are parts
// of their own. One instance lives as long as the live call screen; state changes are published
// as new immutable snapshots.
import type { ActionItem, CallGoal, TranscriptEntry } from "../api/call-types";
import type { AdvancedModeConfig, UserSettings } from "../api/settings";
import type { CallCommands, CallEvent, CallSession, TranscriptSegment } from "../shell/call-commands";
import type { JournalCommands } from "../shell/call-journal";
import type { CallController, CallControllerCallbacks, CallControllerState, StartRecordingOptions } from "../shell/call-controller";
import { idleCallState } from "../shell/call-controller";
import { CallSaving, withDeadline } from "../shell/call-saving";
import { makeBatchIds, makeId } from "../common/ids";
import { text } from "../i18n/i18n";
import { AssistantSchedules } from "./assistant-schedules";
import { CallClock } from "./call-clock";
import { CallSides, mappingsWithSides } from "./call-sides";
import { defaultGoals, freshId, toggledActionItem, toggledGoal, withActionItem, withGoal, without } from "./call-notes";
import type { CallServiceApi } from "./call-service-api";
import { LiveCallEnding, endTimeoutMessage, type FinishBody } from "./live-call-ending";
import { globalScheduler, systemClock, toError, type Clock, type LiveCallHost, type OwnState, type Scheduler, type TimerHandle } from "./live-call-parts";
import { SpeakerIdentification } from "./speaker-identification";
import { speakerLabel } from "./speaker-labels";
import { SpeakerTally } from "./speaker-tally";
import { entryFromSegment, finalized, TranscriptList } from "./transcript-merge";

export type { Clock, Scheduler } from "./live-call-parts";
export { ANALYSIS_TIMEOUT_MS, END_REQUEST_TIMEOUT_MS } from "./live-call-ending";
export { COACHING_INTERVAL_MS, FIRST_COACHING_MS, INSIGHT_DEBOUNCE_MS, INSIGHT_MIN_GAP_MS } from "./assistant-schedules";

export const SIGN_IN_MESSAGE = "Please sign in to use transcription. Go to Settings to log in.";
export const NO_RECONNECT_SESSION_MESSAGE = "Could not get new transcription session";
export const RECONNECT_TIMEOUT_MESSAGE =
  "Reconnecting took too long. Try again, or end the call and save your progress.";
export const UNSAVED_CALL_MESSAGE =
  "Your last call is not saved yet. Retry saving it, or discard it before starting a new call.";

export const CLOCK_TICK_MS = 1_000;
export const RECONNECT_TIMEOUT_MS = 15_000;
/** How long each step of a start may take before the start gives up with a clear error. */
export const START_STEP_TIMEOUT_MS = 20_000;

export const startTimeoutMessage = () => text("call", "saving.startTimeout");

export interface LiveCallControllerOptions extends CallControllerCallbacks {
  commands: CallCommands;
  api: CallServiceApi;
  scheduler?: Scheduler;
  clock?: Clock;
  /** Whether a bearer token is stored now. */
  isAuthenticated?: () => boolean;
  /** The core's call journal; without it nothing is journaled. */
  journal?: JournalCommands | null;
  /** The signed-in user's id, which the journal files the call under. */
  account?: () => string | null;
  /** Holds the update restart while the call runs or waits for its save. */
  hold?: (held: boolean) => Promise<void>;
  /** Whether a call also captures what the computer plays; read as each call starts. */
  otherSide?: () => boolean;
}

/** Thrown inside a start whose screen went away: nothing is reported, the core call is stopped. */
const SCREEN_GONE = new Error("The call screen was closed");

export class LiveCallController implements CallController {
  private state: CallControllerState;
  private readonly listeners = new Set<() => void>();
  private readonly commands: CallCommands;
  private readonly host: LiveCallHost;
  private readonly schedules: AssistantSchedules;
  private readonly speakers: SpeakerIdentification;
  private readonly ending: LiveCallEnding;
  private readonly saving: CallSaving<FinishBody>;

  private readonly transcriptList = new TranscriptList();
  private readonly tally = new SpeakerTally();
  private readonly callClock: CallClock;
  readonly sides = new CallSides();
  private readonly otherSideChoice: (() => boolean) | undefined;
  /** The choice this call started with; a reconnect keeps it. */
  private captureOtherSide: boolean | undefined;
  private releaseEvents: (() => void) | null = null;
  private disposed = false;

  private userInitiatedStop = false;
  private clockTimer: TimerHandle | null = null;
  private timersRunning = false;
  private startInFlight: Promise<void> | null = null;
  /** Events are folded only while this controller has a call of its own in the core. */
  private ownsCoreCall = false;
  /** The core's id of the stream in use; null while a start is in flight. */
  private coreCallId: string | null = null;
  /** Set when the stream failed while its start was still in flight. */
  private lostDuringStart = false;
  /** Call time (ms) at which the current stream started: its segment times count from there. */
  private streamOffsetMs = 0;
  private reconnectAttempt = 0;
  private reconnectInFlight: Promise<void> | null = null;

  constructor(options: LiveCallControllerOptions) {
    this.commands = options.commands;
    this.otherSideChoice = options.otherSide;
    const scheduler = options.scheduler ?? globalScheduler;
    const clock = options.clock ?? systemClock;
    this.host = {
      state: () => this.state,
      set: (patch) => this.set(patch),
      api: options.api,
      scheduler,
      clock,
      callbacks: options,
    };
    this.callClock = new CallClock(() => clock.monotonic());
    this.schedules = new AssistantSchedules(this.host);
    this.speakers = new SpeakerIdentification(this.host);
    this.saving = new CallSaving<FinishBody>({
      kind: "call",
      journal: options.journal ?? null,
      account: options.account ?? (() => null),
      hold: options.hold ?? (async () => undefined),
      timers: scheduler,
    });
    this.ending = new LiveCallEnding(
      this.host,
      {
        stop: () => this.stopForEnd(),
        offsetSeconds: () => this.streamOffsetMs / 1000,
        callSeconds: () => this.callClock.wholeSeconds(),
        holdClock: () => this.callClock.hold(),
        letGo: () => {
          this.ownsCoreCall = false;
        },
        stopQuietly: () => {
          this.userInitiatedStop = true;
          this.commands.stopCall().catch(() => undefined);
        },
        replaceTranscript: (entries) => this.set(this.transcriptPatch(this.transcriptList.replaceAll(entries))),
      },
      this.saving,
      () => finalized(this.state.transcript),
    );
    this.state = this.derive({ ...idleCallState(), isAuthenticated: options.isAuthenticated?.() ?? false });
    try {
      this.releaseEvents = this.commands.onCallEvent((event) => this.handleEvent(event));
    } catch (failure) {
      // Outside the desktop app there are no events; starting a call will say so.
      console.warn("[Zub] Call events are not available:", toError(failure).message);
    }
  }

  // ---- State publication ----

  getState = (): CallControllerState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<OwnState>): void {
    if (this.disposed) return;
    const previous = this.state;
    const next = { ...previous, ...patch };
    const derivedChanged = patch.transcript !== undefined || patch.speakerMappings !== undefined;
    this.state = derivedChanged ? this.derive(next) : next;
    this.syncTimers();
    if (
      patch.transcript !== undefined ||
      patch.speakerMappings !== undefined ||
      (patch.duration !== undefined && patch.duration !== previous.duration)
    ) {
      this.speakers.consider(this.state);
    }
    if (patch.goals !== undefined || patch.actionItems !== undefined || patch.speakerMappings !== undefined) this.noteJournal();
    for (const listener of [...this.listeners]) listener();
  }

  private transcriptPatch(transcript: TranscriptEntry[]): Pick<OwnState, "transcript" | "transcriptVersion"> {
    return { transcript, transcriptVersion: this.transcriptList.version };
  }

  private derive(own: OwnState | CallControllerState): CallControllerState {
    const mappings = own.speakerMappings;
    const speakerStats = this.tally.stats((key) => speakerLabel(mappings, key));
    const user = mappings.find((mapping) => mapping.isUser);
    const userStats = user ? speakerStats.find((stats) => stats.speakerId === user.speakerId) : undefined;
    return { ...own, speakers: this.tally.speakers(), speakerStats, userTalkPercentage: userStats?.percentage ?? 0 };
  }

  /** What only the page knows goes to the journal, so a recovered call has it too. */
  private noteJournal(): void {
    const { goals, actionItems, speakerMappings } = this.state;
    this.saving.note({ title: "New Call", goals, actionItems, speakerMappings });
  }

  // ---- Timers: coaching and the clock run while the call runs unpaused ----

  private syncTimers(): void {
    const { isRecording, isPaused, isAnalyzing } = this.state;
    const shouldRun = isRecording && !isPaused && !isAnalyzing && !this.disposed;
    if (shouldRun === this.timersRunning) return;
    this.timersRunning = shouldRun;
    if (shouldRun) {
      this.callClock.run();
      this.clockTimer = this.host.scheduler.setInterval(() => this.tick(), CLOCK_TICK_MS);
      this.schedules.startCoaching();
    } else {
      this.callClock.hold();
      this.clearRunningTimers();
    }
  }

  private clearRunningTimers(): void {
    if (this.clockTimer !== null) this.host.scheduler.clearInterval(this.clockTimer);
    this.clockTimer = null;
    this.schedules.stopCoaching();
  }

  /** The tick only redraws: the time itself comes from the monotonic clock. */
  private tick(): void {
    const seconds = this.callClock.wholeSeconds();
    if (seconds !== this.state.duration) this.set({ duration: seconds });
  }

  // ---- Core events ----

  private handleEvent(event: CallEvent): void {
    if (this.disposed || !this.ownsCoreCall) return;
    switch (event.type) {
      case "connecting":
        this.set({ isConnecting: true });
        return;
      case "connected":
        this.set({ isConnecting: false });
        return;
      case "paused":
        this.set({ isPaused: true });
        return;
      case "resumed":
        this.set({ isPaused: false });
        return;
      case "transcript":
        this.foldSegment(event.segment);
        return;
      case "error":
        this.onStreamError(event.message);
        return;
      case "journal_error":
        console.error("[Zub] The call journal could not be written:", event.message);
        this.set({ journalError: event.message || "journal" });
        return;
      case "stopped":
        this.onStopped();
        return;
      case "sides":
        this.sides.heard({ you: event.you, prospect: event.prospect });
        return;
      case "other_side":
        this.sides.changed({ state: event.state, device: event.device });
        return;
    }
  }

  private foldSegment(segment: TranscriptSegment): void {
    // A segment of another stream (one this controller did not start) is not part of this call.
    if (this.coreCallId !== null && !segment.id.startsWith(`${this.coreCallId}_`)) return;
    const entry = entryFromSegment(segment, this.streamOffsetMs);
    this.tally.apply(entry);
    const speakerMappings = mappingsWithSides(segment, this.state.speakerMappings);
    this.set({ ...this.transcriptPatch(this.transcriptList.merge(entry)), ...(speakerMappings ? { speakerMappings } : {}) });
    this.host.callbacks.onTranscriptUpdate?.(entry);
    if (entry.isFinal) this.schedules.armInsight();
  }

  private onStreamError(message: string): void {
    const error = new Error(message);
    if (this.startInFlight || this.reconnectInFlight) this.lostDuringStart = true;
    this.set({ error, connectionLost: true, isConnecting: false });
    this.host.callbacks.onError?.(error);
    console.warn("[Zub] Connection error - call still active, transcript preserved:", message);
  }

  private onStopped(): void {
    if (this.userInitiatedStop) {
      this.userInitiatedStop = false;
      this.ownsCoreCall = false;
      this.set({
        ...(this.state.isAnalyzing ? {} : { isRecording: false }),
        isConnecting: false,
        connectionLost: false,
        isPaused: false,
      });
      return;
    }
    if (this.state.isPaused || this.state.isRecording || this.startInFlight || this.reconnectInFlight) {
      console.warn("[Zub] Unexpected stop during active call - treating as connection loss");
      if (this.startInFlight || this.reconnectInFlight) this.lostDuringStart = true;
      this.set({ connectionLost: true, isConnecting: false });
      return;
    }
    this.set({ isRecording: false, isConnecting: false, connectionLost: false });
  }

  // ---- Start ----

  startRecording = (options: StartRecordingOptions = {}): Promise<void> => {
    // One press, one call: a second press while a start is under way joins it.
    if (this.startInFlight) return this.startInFlight;
    if (this.disposed || this.state.isRecording || this.state.isAnalyzing || this.saving.end.running) return Promise.resolve();
    if (this.saving.pending && !options.discardUnsaved) {
      const error = new Error(UNSAVED_CALL_MESSAGE);
      this.set({ error });
      return Promise.reject(error);
    }
    this.set({ isStarting: true });
    this.startInFlight = this.runStart(options).finally(() => {
      this.startInFlight = null;
      this.set({ isStarting: false });
    });
    return this.startInFlight;
  };

  /** Each awaited step gives up after a while, and finds out whether the screen is still there. */
  private async step<T>(work: Promise<T>): Promise<T> {
    const result = await withDeadline(work, START_STEP_TIMEOUT_MS, startTimeoutMessage(), this.host.scheduler);
    if (this.disposed) throw SCREEN_GONE;
    return result;
  }

  private async runStart({ deviceId = null, languageCode = "en-US" }: StartRecordingOptions): Promise<void> {
    try {
      await this.step(this.commands.stopCall());
    } catch (failure) {
      // Nothing was running, which is the usual case.
      if (failure === SCREEN_GONE) return;
    }

    this.speakers.reset();
    this.schedules.reset();
    this.ending.reset();
    this.userInitiatedStop = false;
    this.lostDuringStart = false;
    if (this.saving.pending) this.saving.discard();
    this.saving.begin();
    this.tally.reset();
    this.sides.reset();
    this.captureOtherSide = this.otherSideChoice?.();
    this.callClock.reset();
    this.streamOffsetMs = 0;
    this.set({
      error: null,
      connectionLost: false,
      ...this.transcriptPatch(this.transcriptList.replaceAll([])),
      insights: [],
      speakerMappings: [],
      actionItems: [],
      coaching: null,
      duration: 0,
      isPaused: false,
      unsavedCall: null,
      journalError: null,
      callId: null,
    });

    let created: Promise<{ call: { id: string } }> | null = null;
    let coreStarted: Promise<CallSession> | null = null;
    try {
      const session = await this.step(this.host.api.requestSession(languageCode));
      if (!session) throw new Error(SIGN_IN_MESSAGE);
      console.log("[Zub] Starting transcription with language: " + session.languageCode);
      this.set({ languageCode: session.languageCode, isAuthenticated: true });

      const startedAt = new Date(this.host.clock.now()).toISOString();
      created = this.host.api.createCall({ title: "New Call", startedAt, goals: this.state.goals });
      const { call } = await this.step(created);
      this.set({ callId: call.id });
      this.saving.journalAs(call.id);
      this.noteJournal();

      this.ownsCoreCall = true;
      this.coreCallId = null;
      const journal = this.saving.journalSpec(0, session.languageCode);
      coreStarted = this.commands.startCall(session.websocketUrl, deviceId ?? null, journal, this.captureOtherSide);
      const started = await this.step(coreStarted);
      this.coreCallId = started.id;
      this.set({
        session: { id: started.id, status: "recording", startedAt: started.started_at, duration: 0, transcript: [] },
        isRecording: true,
        // A stream that already failed while the start was in flight leaves the call lost.
        connectionLost: this.lostDuringStart,
      });
    } catch (failure) {
      this.ownsCoreCall = false;
      // A core call that started (or may still start) with no screen, or after a failed start, must not keep the microphone.
      if (coreStarted) void coreStarted.then(() => this.commands.stopCall()).catch(() => undefined);
      // A record made before the start failed (even one made after the screen went away) is closed.
      if (created) void created.then(({ call }) => this.closeAbandonedRecord(call.id), () => undefined);
      this.saving.release();
      if (failure === SCREEN_GONE) return;
      const error = toError(failure);
      this.set({ error, isConnecting: false, connectionLost: false, callId: null });
      this.host.callbacks.onError?.(error);
      throw error;
    }
  }

  /** A start that failed after the record was made leaves no record "recording" behind. */
  private closeAbandonedRecord(id: string): Promise<void> {
    return this.host.api
      .updateCall(id, { status: "COMPLETED", endedAt: new Date(this.host.clock.now()).toISOString(), duration: 0, transcript: [] })
      .then(
        () => undefined,
        (failure: unknown) => console.warn("[Zub] Could not close the call record of a failed start:", toError(failure).message),
      );
  }

  // ---- Reconnect ----

  reconnect = (): Promise<void> => {
    if (!(this.state.isRecording && this.state.connectionLost) || this.state.isAnalyzing || this.saving.end.running) {
      console.warn("[Zub] Cannot reconnect - not in connection lost state");
      return Promise.resolve();
    }
    if (this.reconnectInFlight) return this.reconnectInFlight;
    this.reconnectInFlight = this.runReconnect().finally(() => {
      this.reconnectInFlight = null;
    });
    return this.reconnectInFlight;
  };

  private async runReconnect(): Promise<void> {
    const attempt = ++this.reconnectAttempt;
    const current = () => attempt === this.reconnectAttempt && !this.disposed;
    this.lostDuringStart = false;
    this.set({ error: null, isConnecting: true });

    let timedOut = false;
    const starting = (async () => {
      const session = await this.host.api.requestSession(this.state.languageCode);
      if (!session) throw new Error(NO_RECONNECT_SESSION_MESSAGE);
      if (timedOut || !current()) throw new Error(RECONNECT_TIMEOUT_MESSAGE);
      this.coreCallId = null;
      this.streamOffsetMs = this.callClock.elapsedMs();
      const journal = this.saving.journalSpec(this.streamOffsetMs / 1000, session.languageCode);
      const started = await this.commands.startCall(session.websocketUrl, null, journal, this.captureOtherSide);
      // A start that answers after the user gave up on it (or left) would hold the microphone unseen.
      if (timedOut || !current()) {
        this.commands.stopCall().catch(() => undefined);
        throw new Error(RECONNECT_TIMEOUT_MESSAGE);
      }
      return started;
    })();
    const deadline = withDeadline(starting, RECONNECT_TIMEOUT_MS, RECONNECT_TIMEOUT_MESSAGE, this.host.scheduler).catch((failure: unknown) => {
      timedOut = true;
      throw failure;
    });

    try {
      const started = await deadline;
      if (!current()) return;
      this.coreCallId = started.id;
      if (this.lostDuringStart) {
        this.set({ isConnecting: false, isPaused: false });
        return;
      }
      this.set({ connectionLost: false, isConnecting: false, isPaused: false });
      console.log("[Zub] Reconnected successfully!");
    } catch (failure) {
      if (!current()) return;
      const error = toError(failure);
      this.set({ error, isConnecting: false });
      console.error("[Zub] Reconnection failed:", error.message);
    }
  }

  // ---- Ending ----

  /** Stops the core's call on the user's word; a hanging reconnect no longer counts. */
  private async stopForEnd(): Promise<number | null> {
    this.reconnectAttempt++;
    this.userInitiatedStop = true;
    try {
      return (await this.commands.stopCall()).duration_secs;
    } catch (failure) {
      this.userInitiatedStop = false;
      throw failure;
    }
  }

  stopRecording = (): Promise<void> => this.ending.stopRecording();
  endCallWithoutAnalysis = (): Promise<void> => this.ending.endCallWithoutAnalysis();
  retrySave = (): Promise<void> => this.ending.retrySave();
  discardUnsavedCall = (): void => this.ending.discardUnsavedCall();
  saveOnExit = (): void => this.ending.saveOnExit();
  saveBeforeQuit = (): Promise<void> => this.ending.saveBeforeQuit();

  // ---- Pause and resume ----

  pauseRecording = async (): Promise<void> => {
    try {
      await this.commands.pauseCall();
    } catch (failure) {
      this.reportFailure(failure);
    }
  };

  resumeRecording = async (): Promise<void> => {
    try {
      await this.commands.resumeCall();
    } catch (failure) {
      this.reportFailure(failure);
    }
  };

  private reportFailure(failure: unknown): void {
    const error = toError(failure);
    this.set({ error });
    this.host.callbacks.onError?.(error);
  }

  // ---- Goals, action items, insights, settings ----

  applyUserSettings = (settings: UserSettings): void => {
    const patch: Partial<OwnState> = {};
    if (settings.productContext) patch.productContext = settings.productContext;
    if (this.state.goals.length === 0) {
      const goals = defaultGoals(settings.defaultGoals, (count) => makeBatchIds("default", count, this.host.clock.now()));
      if (goals.length > 0) patch.goals = goals;
    }
    if (Object.keys(patch).length > 0) this.set(patch);
  };

  addGoal = (content: string): void => {
    const goals: CallGoal[] = this.state.goals;
    this.set({ goals: withGoal(goals, freshId(makeId("goal", this.host.clock.now()), goals), content) });
  };

  toggleGoal = (id: string): void => {
    this.set({ goals: toggledGoal(this.state.goals, id, this.host.clock.now()) });
  };

  removeGoal = (id: string): void => {
    this.set({ goals: without(this.state.goals, id) });
  };

  addActionItem = (content: string): void => {
    const now = this.host.clock.now();
    const items: ActionItem[] = this.state.actionItems;
    this.set({ actionItems: withActionItem(items, freshId(makeId("action", now), items), content, now) });
  };

  toggleActionItem = (id: string): void => {
    this.set({ actionItems: toggledActionItem(this.state.actionItems, id) });
  };

  removeActionItem = (id: string): void => {
    this.set({ actionItems: without(this.state.actionItems, id) });
  };

  dismissInsight = (id: string): void => {
    this.set({ insights: this.state.insights.map((insight) => (insight.id === id ? { ...insight, dismissed: true } : insight)) });
  };

  getSpeakerLabel = (speakerId: string): string => speakerLabel(this.state.speakerMappings, speakerId);

  setAdvancedModeConfig = (config: AdvancedModeConfig | null): void => {
    this.set({ advancedModeConfig: config });
  };

  /** The screen goes away: a call this controller started is stopped; its journal keeps what was said. */
  dispose = (): void => {
    if (this.disposed) return;
    if (this.ownsCoreCall) {
      this.userInitiatedStop = true;
      this.commands.stopCall().catch(() => undefined);
    }
    this.ownsCoreCall = false;
    this.saving.dispose();
    this.disposed = true;
    this.releaseEvents?.();
    this.releaseEvents = null;
    this.schedules.dispose();
    this.timersRunning = false;
    this.callClock.hold();
    this.clearRunningTimers();
    this.listeners.clear();
  };
}

export { endTimeoutMessage };
