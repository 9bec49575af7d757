// The UI-side owner of one live call: it gets a streaming session, starts the core's call,
// folds the core's events into the transcript, asks for coaching, insights and speaker roles
// on their schedules, and saves the call when it ends. One instance lives as long as the
// live call screen; state changes are published as new immutable snapshots.
import type { ActionItem, CallGoal, InsightResult, TranscriptEntry, TranscriptLine } from "../api/call-types";
import type { CallSummary } from "../api/calls";
import type { AdvancedModeConfig, UserSettings } from "../api/settings";
import type { CallCommands, CallEvent, TranscriptSegment } from "../shell/call-commands";
import type {
  CallController,
  CallControllerCallbacks,
  CallControllerState,
  LiveInsight,
  StartRecordingOptions,
} from "../shell/call-controller";
import { idleCallState } from "../shell/call-controller";
import { makeBatchIds, makeId } from "../common/ids";
import { responseLanguageForTranscription } from "../i18n/transcription-languages";
import { CallClock } from "./call-clock";
import { readCoaching, readInsight, readSpeakerRoles } from "./server-answers";
import { mappingsFromRoles, speakerLabel } from "./speaker-labels";
import { SpeakerTally, UNKNOWN_SPEAKER } from "./speaker-tally";
import { entryFromSegment, finalized, TranscriptList } from "./transcript-merge";
import type { CallServiceApi } from "./call-service-api";

export const SIGN_IN_MESSAGE = "Please sign in to use transcription. Go to Settings to log in.";
export const NO_RECONNECT_SESSION_MESSAGE = "Could not get new transcription session";
export const RECONNECT_TIMEOUT_MESSAGE =
  "Reconnecting took too long. Try again, or end the call and save your progress.";
export const UNSAVED_CALL_MESSAGE =
  "Your last call is not saved yet. Retry saving it, or discard it before starting a new call.";
const STREAM_GONE = "Recording not started";

export const FIRST_COACHING_MS = 10_000;
export const COACHING_INTERVAL_MS = 30_000;
export const INSIGHT_DEBOUNCE_MS = 500;
export const INSIGHT_MIN_GAP_MS = 2_000;
export const CLOCK_TICK_MS = 1_000;
export const RECONNECT_TIMEOUT_MS = 15_000;
export const ANALYSIS_TIMEOUT_MS = 90_000;
const MIN_SEGMENTS = 3;
const RECENT_FINALS = 10;
const IDENTIFY_FIRST_ENTRIES = 20;
const IDENTIFY_MIN_ENTRIES = 5;
const IDENTIFY_MIN_SECONDS = 30;

type TimerHandle = ReturnType<typeof setTimeout>;

export interface Scheduler {
  setTimeout(callback: () => void, ms: number): TimerHandle;
  clearTimeout(handle: TimerHandle): void;
  setInterval(callback: () => void, ms: number): TimerHandle;
  clearInterval(handle: TimerHandle): void;
}

export interface Clock {
  /** Epoch ms, for record times and ids. */
  now(): number;
  /** A clock that never goes back, for the call's running time. */
  monotonic(): number;
}

export interface LiveCallControllerOptions extends CallControllerCallbacks {
  commands: CallCommands;
  api: CallServiceApi;
  scheduler?: Scheduler;
  clock?: Clock;
  /** Whether a bearer token is stored now. */
  isAuthenticated?: () => boolean;
}

const globalScheduler: Scheduler = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (handle) => clearTimeout(handle),
  setInterval: (callback, ms) => setInterval(callback, ms),
  clearInterval: (handle) => clearInterval(handle),
};

const systemClock: Clock = { now: () => Date.now(), monotonic: () => performance.now() };

type OwnState = Omit<CallControllerState, "speakers" | "speakerStats" | "userTalkPercentage">;

interface FinishBody {
  endedAt: string;
  duration: number;
  transcript: TranscriptEntry[];
  goals: CallGoal[];
  actionItems: ActionItem[];
  status: "PROCESSING" | "COMPLETED";
}

interface PendingSave {
  callId: string;
  body: FinishBody;
  /** Whether a successful retry should open the saved call (End Call) or stay (Save Progress). */
  openWhenSaved: boolean;
}

const toError = (failure: unknown): Error => (failure instanceof Error ? failure : new Error(String(failure)));
const lineOf = (entry: TranscriptEntry): TranscriptLine => ({
  speaker: entry.speaker || UNKNOWN_SPEAKER,
  text: entry.text,
  timestamp: entry.timestamp,
});

/** A duration fit to send: finite and not negative, else the fallback. */
const soundSeconds = (value: number | null | undefined, fallback: number) =>
  typeof value === "number" && Number.isFinite(value) && value >= 0 ? value : Math.max(0, fallback);

export class LiveCallController implements CallController {
  private state: CallControllerState;
  private readonly listeners = new Set<() => void>();
  private readonly commands: CallCommands;
  private readonly api: CallServiceApi;
  private readonly scheduler: Scheduler;
  private readonly clock: Clock;
  private readonly callbacks: CallControllerCallbacks;

  private readonly transcriptList = new TranscriptList();
  private readonly tally = new SpeakerTally();
  private readonly callClock: CallClock;
  private releaseEvents: (() => void) | null = null;
  private disposed = false;

  // Private call state.
  private lastInsightRequestAt = 0;
  private speakerIdentificationAttempted = false;
  private userInitiatedStop = false;
  private insightTimer: TimerHandle | null = null;
  private firstCoachingTimer: TimerHandle | null = null;
  private coachingInterval: TimerHandle | null = null;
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
  private pendingSave: PendingSave | null = null;
  private exitSaved = false;

  constructor(options: LiveCallControllerOptions) {
    this.commands = options.commands;
    this.api = options.api;
    this.scheduler = options.scheduler ?? globalScheduler;
    this.clock = options.clock ?? systemClock;
    this.callbacks = options;
    this.callClock = new CallClock(() => this.clock.monotonic());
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
      this.maybeIdentifySpeakers();
    }
    for (const listener of [...this.listeners]) listener();
  }

  private derive(own: OwnState | CallControllerState): CallControllerState {
    const mappings = own.speakerMappings;
    const speakerStats = this.tally.stats((key) => speakerLabel(mappings, key));
    const user = mappings.find((mapping) => mapping.isUser);
    const userStats = user ? speakerStats.find((stats) => stats.speakerId === user.speakerId) : undefined;
    return { ...own, speakers: this.tally.speakers(), speakerStats, userTalkPercentage: userStats?.percentage ?? 0 };
  }

  // ---- Timers: coaching and the clock run while the call runs unpaused ----

  private syncTimers(): void {
    const { isRecording, isPaused, isAnalyzing } = this.state;
    const shouldRun = isRecording && !isPaused && !isAnalyzing && !this.disposed;
    if (shouldRun === this.timersRunning) return;
    this.timersRunning = shouldRun;
    if (shouldRun) {
      this.callClock.run();
      this.clockTimer = this.scheduler.setInterval(() => this.tick(), CLOCK_TICK_MS);
      // The repeating request starts at the first one, so requests come 10 s, 40 s, 70 s … in.
      this.firstCoachingTimer = this.scheduler.setTimeout(() => {
        this.firstCoachingTimer = null;
        console.log("[Zub] First coaching request (10s mark)");
        void this.requestCoaching();
        this.coachingInterval = this.scheduler.setInterval(() => {
          console.log("[Zub] Coaching interval fired, calling requestCoachingRef.current()");
          void this.requestCoaching();
        }, COACHING_INTERVAL_MS);
      }, FIRST_COACHING_MS);
    } else {
      this.callClock.hold();
      this.clearRunningTimers();
    }
  }

  private clearRunningTimers(): void {
    if (this.clockTimer !== null) this.scheduler.clearInterval(this.clockTimer);
    if (this.firstCoachingTimer !== null) this.scheduler.clearTimeout(this.firstCoachingTimer);
    if (this.coachingInterval !== null) this.scheduler.clearInterval(this.coachingInterval);
    this.clockTimer = this.firstCoachingTimer = this.coachingInterval = null;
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
      case "stopped":
        this.onStopped();
        return;
    }
  }

  private foldSegment(segment: TranscriptSegment): void {
    // A segment of another stream (one this controller did not start) is not part of this call.
    if (this.coreCallId !== null && !segment.id.startsWith(`${this.coreCallId}_`)) return;
    const entry = entryFromSegment(segment, this.streamOffsetMs);
    this.tally.apply(entry);
    this.set({ transcript: this.transcriptList.merge(entry) });
    this.callbacks.onTranscriptUpdate?.(entry);
    if (entry.isFinal) this.armInsightTimer();
  }

  private onStreamError(message: string): void {
    const error = new Error(message);
    if (this.startInFlight || this.reconnectInFlight) this.lostDuringStart = true;
    this.set({ error, connectionLost: true, isConnecting: false });
    this.callbacks.onError?.(error);
    console.warn("[Zub] Connection error - call still active, transcript preserved:", message);
  }

  private onStopped(): void {
    if (this.userInitiatedStop) {
      console.log("[Zub] User-initiated stop - cleaning up");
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
    if (this.state.isRecording || this.state.isAnalyzing) return Promise.resolve();
    if (this.pendingSave && !options.discardUnsaved) {
      const error = new Error(UNSAVED_CALL_MESSAGE);
      this.set({ error });
      return Promise.reject(error);
    }
    this.startInFlight = this.runStart(options).finally(() => {
      this.startInFlight = null;
    });
    return this.startInFlight;
  };

  private async runStart({ deviceId = null, languageCode = "en-US" }: StartRecordingOptions): Promise<void> {
    try {
      await this.commands.stopCall();
      console.log("[Zub] Stopped previous call before starting new one");
    } catch {
      // Nothing was running, which is the usual case.
    }

    this.lastInsightRequestAt = 0;
    this.speakerIdentificationAttempted = false;
    this.userInitiatedStop = false;
    this.lostDuringStart = false;
    this.pendingSave = null;
    this.exitSaved = false;
    this.cancelInsightTimer();
    this.tally.reset();
    this.callClock.reset();
    this.streamOffsetMs = 0;
    this.set({
      error: null,
      connectionLost: false,
      transcript: this.transcriptList.replaceAll([]),
      insights: [],
      speakerMappings: [],
      actionItems: [],
      coaching: null,
      duration: 0,
      isPaused: false,
      unsavedCall: null,
    });

    try {
      const session = await this.api.requestSession(languageCode);
      if (!session) throw new Error(SIGN_IN_MESSAGE);
      console.log("[Zub] Starting transcription with language: " + session.languageCode);
      this.set({ languageCode: session.languageCode, isAuthenticated: true });

      const startedAt = new Date(this.clock.now()).toISOString();
      const { call } = await this.api.createCall({ title: "New Call", startedAt, goals: this.state.goals });
      this.set({ callId: call.id });

      this.ownsCoreCall = true;
      this.coreCallId = null;
      const started = await this.commands.startCall(session.websocketUrl, deviceId ?? null);
      this.coreCallId = started.id;
      this.set({
        session: { id: started.id, status: "recording", startedAt: started.started_at, duration: 0, transcript: [] },
        isRecording: true,
        // A stream that already failed while the start was in flight leaves the call lost.
        connectionLost: this.lostDuringStart,
      });
    } catch (failure) {
      const error = toError(failure);
      this.ownsCoreCall = false;
      this.set({ error, isConnecting: false, connectionLost: false });
      this.callbacks.onError?.(error);
      throw error;
    }
  }

  // ---- Reconnect ----

  reconnect = (): Promise<void> => {
    if (!(this.state.isRecording && this.state.connectionLost) || this.state.isAnalyzing) {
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
    console.log("[Zub] Attempting to reconnect with language: " + this.state.languageCode + "...");

    let timedOut = false;
    let timer: TimerHandle | null = null;
    const starting = (async () => {
      const session = await this.api.requestSession(this.state.languageCode);
      if (!session) throw new Error(NO_RECONNECT_SESSION_MESSAGE);
      if (timedOut || !current()) throw new Error(RECONNECT_TIMEOUT_MESSAGE);
      this.coreCallId = null;
      this.streamOffsetMs = this.callClock.elapsedMs();
      const started = await this.commands.startCall(session.websocketUrl, null);
      // A start that answers after the user gave up on it would hold the microphone unseen.
      if (timedOut || !current()) {
        this.commands.stopCall().catch(() => undefined);
        throw new Error(RECONNECT_TIMEOUT_MESSAGE);
      }
      return started;
    })();
    const deadline = new Promise<never>((_, reject) => {
      timer = this.scheduler.setTimeout(() => {
        timedOut = true;
        reject(new Error(RECONNECT_TIMEOUT_MESSAGE));
      }, RECONNECT_TIMEOUT_MS);
    });
    starting.catch(() => undefined);

    try {
      const started = await Promise.race([starting, deadline]);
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
    } finally {
      if (timer !== null) this.scheduler.clearTimeout(timer);
    }
  }

  // ---- End Call (with analysis) ----

  stopRecording = async (): Promise<void> => {
    if (this.state.isAnalyzing || !this.state.isRecording) return;
    this.reconnectAttempt++; // a hanging reconnect no longer counts
    this.set({ isAnalyzing: true, isConnecting: false });
    this.userInitiatedStop = true;

    let talkSeconds: number | null = null;
    try {
      talkSeconds = (await this.commands.stopCall()).duration_secs;
    } catch (failure) {
      const error = toError(failure);
      if (error.message !== STREAM_GONE) {
        this.userInitiatedStop = false;
        this.failEnd(error, this.finishBody("COMPLETED", this.callClock.wholeSeconds()), true);
        throw error;
      }
      // The stream had already ended on its own: the call is still worth saving, timed by our clock.
      this.userInitiatedStop = false;
      this.ownsCoreCall = false;
    }

    // The saved length covers every stream of the call, not only the last one.
    const clockSeconds = this.callClock.wholeSeconds();
    const duration = soundSeconds(talkSeconds === null ? null : this.streamOffsetMs / 1000 + talkSeconds, clockSeconds);
    // Built only now, so finals that arrived while the core was stopping are saved too.
    const body = this.finishBody("PROCESSING", duration);
    const endedAt = body.endedAt;
    this.set({ transcript: this.transcriptList.replaceAll(body.transcript) });

    const callId = this.state.callId;
    if (callId) {
      try {
        await this.api.updateCall(callId, { ...body });
      } catch (failure) {
        const error = toError(failure);
        this.failEnd(error, { ...body, status: "COMPLETED" }, true);
        throw error;
      }
      await this.analyse(callId);
    }
    this.set({
      session: this.state.session
        ? { ...this.state.session, status: "completed", endedAt, duration, transcript: body.transcript }
        : null,
      isPaused: false,
      duration,
      isAnalyzing: false,
      isRecording: false,
      connectionLost: false,
    });
    if (callId) this.callbacks.onCallComplete?.(callId);
  };

  private async analyse(callId: string): Promise<void> {
    let timer: TimerHandle | null = null;
    try {
      const deadline = new Promise<never>((_, reject) => {
        timer = this.scheduler.setTimeout(() => reject(new Error("The analysis took too long")), ANALYSIS_TIMEOUT_MS);
      });
      const { summary } = await Promise.race([
        this.api.analyzeCall(callId, { advancedMode: this.state.advancedModeConfig }),
        deadline,
      ]);
      this.callbacks.onAnalysisComplete?.(summary as CallSummary);
      const texts = Array.isArray(summary?.actionItems)
        ? summary.actionItems.filter((item): item is string => typeof item === "string" && item.length > 0)
        : [];
      if (texts.length > 0) {
        const now = this.clock.now();
        const ids = makeBatchIds("ai", texts.length, now);
        const added: ActionItem[] = texts.map((content, index) => ({
          id: ids[index],
          content,
          source: "ai_suggested",
          completed: false,
          createdAt: now,
        }));
        this.set({ actionItems: [...this.state.actionItems, ...added] });
      }
    } catch (failure) {
      console.error("Analysis failed:", toError(failure).message);
      // Without an analysis the call would show "Processing" for ever.
      try {
        await this.api.updateCall(callId, { status: "COMPLETED" });
      } catch (saveFailure) {
        console.error("[Zub] Error ending call:", toError(saveFailure).message);
      }
    } finally {
      if (timer !== null) this.scheduler.clearTimeout(timer);
    }
  }

  private finishBody(status: FinishBody["status"], duration: number): FinishBody {
    return {
      endedAt: new Date(this.clock.now()).toISOString(),
      duration,
      transcript: finalized(this.state.transcript),
      goals: this.state.goals,
      actionItems: this.state.actionItems,
      status,
    };
  }

  /** A failed end: the call leaves the screen, but its data stays until saved or let go. */
  private failEnd(error: Error, body: FinishBody, openWhenSaved: boolean): void {
    const callId = this.state.callId;
    this.ownsCoreCall = false;
    if (callId && body.transcript.length > 0) {
      this.pendingSave = { callId, body, openWhenSaved };
    }
    this.set({
      error,
      isAnalyzing: false,
      isRecording: false,
      isConnecting: false,
      connectionLost: false,
      isPaused: false,
      transcript: this.transcriptList.replaceAll(body.transcript),
      unsavedCall: this.pendingSave ? { callId: this.pendingSave.callId, entries: body.transcript.length } : null,
    });
    this.callbacks.onError?.(error);
  }

  // ---- End Call & Save Progress ----

  endCallWithoutAnalysis = async (): Promise<void> => {
    if (this.state.isAnalyzing || !this.state.isRecording) return;
    this.reconnectAttempt++; // a hanging reconnect no longer counts
    this.userInitiatedStop = true;
    try {
      await this.commands.stopCall();
    } catch {
      // The stream may already be gone; what was captured is saved all the same.
      this.userInitiatedStop = false;
    }
    this.ownsCoreCall = false;
    const duration = this.callClock.wholeSeconds();
    this.callClock.hold();
    const callId = this.state.callId;
    if (callId && this.state.transcript.length > 0) {
      const body = this.finishBody("COMPLETED", duration);
      try {
        await this.api.updateCall(callId, { ...body });
        console.log("[Zub] Call saved with partial transcript:", body.transcript.length, "segments");
      } catch (failure) {
        const error = toError(failure);
        console.error("[Zub] Error ending call:", error.message);
        this.failEnd(error, body, false);
        return;
      }
    }
    this.set({ isRecording: false, connectionLost: false, isConnecting: false, isPaused: false, duration });
  };

  // ---- The page going away ----

  /** Saves what was captured when the window closes mid-call; the core stops its own call. */
  saveOnExit = (): void => {
    const { isRecording, isAnalyzing, callId, transcript } = this.state;
    if (!isRecording || isAnalyzing || !callId || transcript.length === 0 || this.exitSaved) return;
    this.exitSaved = true;
    this.userInitiatedStop = true;
    this.commands.stopCall().catch(() => undefined);
    this.api.saveOnExit(callId, { ...this.finishBody("COMPLETED", this.callClock.wholeSeconds()) });
  };

  // ---- A save that failed ----

  retrySave = async (): Promise<void> => {
    const pending = this.pendingSave;
    if (!pending) return;
    try {
      await this.api.updateCall(pending.callId, { ...pending.body, status: "COMPLETED" });
    } catch (failure) {
      const error = toError(failure);
      this.set({ error });
      this.callbacks.onError?.(error);
      throw error;
    }
    this.pendingSave = null;
    this.set({ error: null, unsavedCall: null });
    if (pending.openWhenSaved) this.callbacks.onCallComplete?.(pending.callId);
  };

  discardUnsavedCall = (): void => {
    if (!this.pendingSave) return;
    this.pendingSave = null;
    this.set({ error: null, unsavedCall: null });
  };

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
    this.callbacks.onError?.(error);
  }

  // ---- Coaching ----

  private async requestCoaching(): Promise<void> {
    const { transcript, goals } = this.state;
    console.log("[Zub] requestCoaching called, transcript length:", transcript.length);
    if (transcript.length < MIN_SEGMENTS) {
      console.log("[Zub] Skipping coaching - not enough segments (need 3)");
      return;
    }
    console.log("[Zub] Calling getLiveCoaching API...");
    // Achieved goals are indexes into the list sent, whatever the list looks like when the answer comes.
    const sentGoalIds = goals.map((goal) => goal.id);
    try {
      const answer = await this.api.requestCoaching({
        transcript: transcript.map((entry) => ({ ...lineOf(entry), isFinal: entry.isFinal })),
        speakerMappings: this.state.speakerMappings,
        goals: goals.map((goal) => goal.content),
        productContext: this.state.productContext,
        talkTimePercentage: this.state.userTalkPercentage,
        durationSeconds: this.state.duration,
        responseLanguage: responseLanguageForTranscription(this.state.languageCode),
      });
      console.log("[Zub] Coaching result received:", answer);
      const coaching = readCoaching(answer);
      if (!coaching) return;
      const achieved = new Set(
        (coaching.achievedGoals ?? []).flatMap((index) => (index < sentGoalIds.length ? [sentGoalIds[index]] : [])),
      );
      const now = this.clock.now();
      const marked = this.state.goals.map((goal) =>
        achieved.has(goal.id) && !goal.completed ? { ...goal, completed: true, completedAt: now } : goal,
      );
      this.set({ coaching, goals: marked });
    } catch (failure) {
      console.error("[Zub] Coaching request failed:", toError(failure).message);
    }
  }

  // ---- Insights ----

  private armInsightTimer(): void {
    this.cancelInsightTimer();
    this.insightTimer = this.scheduler.setTimeout(() => {
      this.insightTimer = null;
      console.log("[Zub] Insight debounce fired, calling requestInsightRef.current()");
      void this.requestInsight();
    }, INSIGHT_DEBOUNCE_MS);
  }

  private cancelInsightTimer(): void {
    if (this.insightTimer !== null) this.scheduler.clearTimeout(this.insightTimer);
    this.insightTimer = null;
  }

  private async requestInsight(): Promise<void> {
    const now = this.clock.now();
    console.log("[Zub] requestInsight called, time since last:", now - this.lastInsightRequestAt, "ms");
    if (now - this.lastInsightRequestAt < INSIGHT_MIN_GAP_MS) {
      console.log("[Zub] Skipping insight - debounce active");
      return;
    }
    const { transcript } = this.state;
    console.log("[Zub] Transcript length:", transcript.length);
    if (transcript.length < MIN_SEGMENTS) {
      console.log("[Zub] Skipping insight - not enough segments (need", MIN_SEGMENTS, ")");
      return;
    }
    const recent = transcript.filter((entry) => entry.isFinal).slice(-RECENT_FINALS);
    console.log("[Zub] Recent final segments:", recent.length);
    if (recent.length < 2) {
      console.log("[Zub] Skipping insight - need at least 2 final segments");
      return;
    }
    this.lastInsightRequestAt = now;
    this.set({ isAnalyzingInsight: true });
    console.log("[Zub] Calling getLiveInsight API...");
    try {
      const answer = await this.api.requestInsight({
        recentTranscript: recent.map(lineOf),
        speakerMappings: this.state.speakerMappings,
        goals: this.state.goals.map((goal) => goal.content),
        productContext: this.state.productContext,
        responseLanguage: responseLanguageForTranscription(this.state.languageCode),
      });
      console.log("[Zub] Insight API response:", answer);
      const found: InsightResult | null = readInsight(answer);
      if (found) {
        const arrived = this.clock.now();
        const insight: LiveInsight = { id: makeId("insight", arrived), ...found, timestamp: arrived, dismissed: false };
        console.log("[Zub] Adding new insight:", insight.type, insight.content);
        this.set({ insights: [...this.state.insights, insight] });
        this.callbacks.onInsightDetected?.(insight);
      } else {
        console.log("[Zub] No insight returned (null)");
      }
    } catch (failure) {
      console.error("[Zub] Insight request failed:", toError(failure).message);
    } finally {
      this.set({ isAnalyzingInsight: false });
    }
  }

  // ---- Speaker identification ----

  private maybeIdentifySpeakers(): void {
    const { transcript, speakerMappings, speakers, duration } = this.state;
    if (
      this.speakerIdentificationAttempted ||
      transcript.length < IDENTIFY_MIN_ENTRIES ||
      speakerMappings.length > 0 ||
      speakers.length < 2 ||
      duration < IDENTIFY_MIN_SECONDS
    ) {
      return;
    }
    this.speakerIdentificationAttempted = true;
    console.log("[Zub] Attempting auto speaker identification...");
    void this.identifySpeakers(transcript.slice(0, IDENTIFY_FIRST_ENTRIES));
  }

  private async identifySpeakers(entries: TranscriptEntry[]): Promise<void> {
    try {
      const answer = await this.api.identifySpeakers({
        transcript: entries.map(lineOf),
        productContext: this.state.productContext,
      });
      const roles = readSpeakerRoles(answer);
      if (roles.length === 0) return;
      console.log("[Zub] Auto speaker ID result:", roles);
      const mappings = mappingsFromRoles(roles);
      this.set({ speakerMappings: mappings });
      console.log("[Zub] Auto speaker mappings applied:", mappings);
    } catch (failure) {
      console.warn("[Zub] Auto speaker identification failed:", toError(failure).message);
    }
  }

  // ---- Goals, action items, insights, settings ----

  applyUserSettings = (settings: UserSettings): void => {
    const patch: Partial<OwnState> = {};
    if (settings.productContext) patch.productContext = settings.productContext;
    const defaults = Array.isArray(settings.defaultGoals)
      ? settings.defaultGoals.filter((goal): goal is string => typeof goal === "string" && goal.trim() !== "")
      : [];
    if (defaults.length > 0 && this.state.goals.length === 0) {
      console.log("[Zub] Pre-populating goals from settings:", defaults.length);
      const ids = makeBatchIds("default", defaults.length, this.clock.now());
      patch.goals = defaults.map((content, index) => ({ id: ids[index], content, completed: false }));
    }
    if (Object.keys(patch).length > 0) this.set(patch);
  };

  addGoal = (content: string): void => {
    const goal: CallGoal = { id: this.freshId("goal", this.state.goals), content, completed: false };
    this.set({ goals: [...this.state.goals, goal] });
  };

  toggleGoal = (id: string): void => {
    const now = this.clock.now();
    this.set({
      goals: this.state.goals.map((goal) => {
        if (goal.id !== id) return goal;
        if (goal.completed) {
          const open: CallGoal = { ...goal, completed: false };
          delete open.completedAt;
          return open;
        }
        return { ...goal, completed: true, completedAt: now };
      }),
    });
  };

  removeGoal = (id: string): void => {
    this.set({ goals: this.state.goals.filter((goal) => goal.id !== id) });
  };

  addActionItem = (content: string): void => {
    const now = this.clock.now();
    const item: ActionItem = {
      id: this.freshId("action", this.state.actionItems),
      content,
      source: "manual",
      completed: false,
      createdAt: now,
    };
    this.set({ actionItems: [...this.state.actionItems, item] });
  };

  toggleActionItem = (id: string): void => {
    this.set({
      actionItems: this.state.actionItems.map((item) => (item.id === id ? { ...item, completed: !item.completed } : item)),
    });
  };

  removeActionItem = (id: string): void => {
    this.set({ actionItems: this.state.actionItems.filter((item) => item.id !== id) });
  };

  dismissInsight = (id: string): void => {
    this.set({
      insights: this.state.insights.map((insight) => (insight.id === id ? { ...insight, dismissed: true } : insight)),
    });
  };

  getSpeakerLabel = (speakerId: string): string => speakerLabel(this.state.speakerMappings, speakerId);

  setAdvancedModeConfig = (config: AdvancedModeConfig | null): void => {
    this.set({ advancedModeConfig: config });
  };

  /** Two items added within one millisecond must not share an id (toggling one would toggle both). */
  private freshId(prefix: "goal" | "action", existing: ReadonlyArray<{ id: string }>): string {
    const id = makeId(prefix, this.clock.now());
    if (!existing.some((item) => item.id === id)) return id;
    let suffix = 1;
    while (existing.some((item) => item.id === `${id}-${suffix}`)) suffix += 1;
    return `${id}-${suffix}`;
  }

  dispose = (): void => {
    if (this.disposed) return;
    this.disposed = true;
    this.releaseEvents?.();
    this.releaseEvents = null;
    this.cancelInsightTimer();
    this.timersRunning = false;
    this.callClock.hold();
    this.clearRunningTimers();
    this.listeners.clear();
  };
}
