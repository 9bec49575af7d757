// The practice engine: runs a voice role-play against the AI buyer behind the same controller
// interface as a live call, so the live call screen shows it unchanged. Audio goes straight
// between the microphone, the peer connection and the playback; the engine only handles the
// small JSON events of the data channel and the Service API requests around them.
import type { InsightResult, LiveCoaching, SpeakerMapping, TranscriptEntry, TranscriptLine } from "../api/call-types";
import type { CoachingRequest, InsightRequest } from "../api/ai";
import type { UserSettings } from "../api/settings";
import type { SessionScenario, TrainingAnalysis, TrainingCall, TrainingSessionSave } from "../api/training";
import type { UiLanguage } from "../i18n/languages";
import type { CallController, CallControllerState, LiveInsight, StartRecordingOptions } from "../shell/call-controller";
import { idleCallState } from "../shell/call-controller";
import type { JournalCommands } from "../shell/call-journal";
import { CallSaving, keepaliveBody } from "../shell/call-saving";
import { buildBuyerPrompt } from "./buyer-prompt";
import { ABORTED, Attempt, stopMicrophone } from "./call-attempt";
import { toggledActionItem, toggledGoal, withActionItem, withGoal, without } from "../live_call/call-notes";
import { ConnectionLoss } from "./connection-loss";
import { PracticeClock, TimeIds } from "./practice-clock";
import { EVENTS_CHANNEL, RESPONSE_CREATE, readRealtimeEvent, sessionUpdate } from "./realtime-events";
import { practiceSpeakerStats, userTalkShare } from "./speaker-stats";
import { BUYER_SPEAKER, USER_LABEL, USER_SPEAKER, buyerLabel, type TrainingScenario } from "./training-scenario";
import type { VoiceChannel, VoiceLink } from "./voice-link";

export const COACHING_PERIOD_MS = 30_000;
export const FIRST_COACHING_MS = 5_000;
export const INSIGHT_DEBOUNCE_MS = 500;
export const INSIGHT_MIN_GAP_MS = 2_000;
export const CLOCK_TICK_MS = 1_000;
/** How long the buyer prompt waits for the settings read before going without the product context. */
export const SETTINGS_WAIT_MS = 3_000;
const MIN_ENTRIES = 3;
const INSIGHT_WINDOW = 10;
const MIN_FINAL_FOR_INSIGHT = 2;
const CALL_TYPE = "Training - Practice Call";
/** How long the session's save may take before the end gives up (the transcript is kept for Retry). */
export const SAVE_TIMEOUT_MS = 30_000;
/** The app waits 3 s for the page before it quits: the save on the way out must answer sooner. */
export const EXIT_SAVE_TIMEOUT_MS = 2_500;
export const SAVE_TIMEOUT_MESSAGE = "Saving the practice session took too long. Your transcript is kept: press Retry Save to try again.";
import { LOG } from "./training-log";

export interface PracticeApi {
  createSession(scenario: SessionScenario): Promise<{ trainingCall: TrainingCall; ephemeralToken?: string | null }>;
  saveSession(id: string, session: TrainingSessionSave): Promise<void>;
  analyzeSession(id: string): Promise<{ analysis: TrainingAnalysis }>;
  coaching(body: CoachingRequest): Promise<{ coaching: LiveCoaching }>;
  insight(body: InsightRequest): Promise<{ insight: InsightResult | null }>;
  settings(): Promise<{ settings: UserSettings }>;
  /** Sends the session's last state while the page goes away; nobody waits for the answer. */
  saveOnExit(id: string, session: TrainingSessionSave): void;
  /** Sends the local offer to the realtime model and returns its answer's SDP text. */
  exchangeSdp(offerSdp: string, ephemeralToken: string): Promise<string>;
}

export interface PracticeDeps {
  api: PracticeApi;
  voice: VoiceLink;
  /** Epoch ms, for ids, arrival times and ISO times. */
  now(): number;
  /** Monotonic ms, for the call clock and the insight gap. */
  monotonic(): number;
  language(): UiLanguage;
  hasToken(): boolean;
  /** The core's call journal, where the page keeps the session's transcript until it is saved. */
  journal?: JournalCommands | null;
  /** The signed-in user's id, which the journal files the session under. */
  account?: () => string | null;
  /** Holds the update restart while the session runs or waits for its save. */
  hold?: (held: boolean) => Promise<void>;
}

export interface PracticeOptions {
  onError?: (error: Error) => void;
  onCallComplete?: (sessionId: string) => void;
  onTranscriptUpdate?: (entry: TranscriptEntry) => void;
  onInsightDetected?: (insight: LiveInsight) => void;
  onAnalysisComplete?: (analysis: TrainingAnalysis) => void;
}

export interface PracticeState extends CallControllerState {
  isTrainingMode: true;
  scenario: TrainingScenario;
  analysis: TrainingAnalysis | null;
}

export const UNSAVED_SESSION_MESSAGE =
  "Your last practice session is not saved yet. Retry saving it, or discard it before starting a new one.";

function asError(reason: unknown): Error {
  return reason instanceof Error ? reason : new Error(String(reason));
}

function sessionScenario(scenario: TrainingScenario): SessionScenario {
  const buyerPersona: SessionScenario["buyerPersona"] = {};
  if (scenario.buyerName) buyerPersona.name = scenario.buyerName;
  if (scenario.buyerCompany) buyerPersona.company = scenario.buyerCompany;
  if (scenario.buyerRole) buyerPersona.role = scenario.buyerRole;
  const body: SessionScenario = { type: scenario.type, difficulty: scenario.difficulty, buyerPersona };
  if (scenario.customObjections && scenario.customObjections.length > 0) body.customObjections = scenario.customObjections;
  return body;
}

const BOUND_OPERATIONS = [
  "getState",
  "subscribe",
  "startRecording",
  "stopRecording",
  "retrySave",
  "discardUnsavedCall",
  "saveOnExit",
  "saveBeforeQuit",
  "endCallWithoutAnalysis",
  "pauseRecording",
  "resumeRecording",
  "reconnect",
  "addGoal",
  "toggleGoal",
  "removeGoal",
  "addActionItem",
  "toggleActionItem",
  "removeActionItem",
  "dismissInsight",
  "getSpeakerLabel",
  "setAdvancedModeConfig",
  "dispose",
] as const satisfies ReadonlyArray<keyof PracticeCallController>;

export class PracticeCallController implements CallController {
  private state: PracticeState;
  private readonly listeners = new Set<() => void>();
  private readonly ids = new TimeIds();
  private readonly clock: PracticeClock;
  private readonly buyer: string;
  private readonly settingsRead: Promise<void>;
  private attempt: Attempt | null = null;
  private disposed = false;
  private exitSaved = false;
  private unsaved: { endedAt: string; duration: number } | null = null;
  private readonly saving: CallSaving<TrainingSessionSave>;
  private coachingInterval: ReturnType<typeof setInterval> | null = null;
  private coachingOnce: ReturnType<typeof setTimeout> | null = null;
  private clockTick: ReturnType<typeof setInterval> | null = null;
  private insightTimer: ReturnType<typeof setTimeout> | null = null;
  private lastInsightAt: number | null = null;
  private coachingSent = 0;
  private coachingApplied = 0;
  private lostWhileStarting: string | null = null;

  constructor(
    readonly scenario: TrainingScenario,
    private readonly deps: PracticeDeps,
    private readonly options: PracticeOptions = {},
  ) {
    // The screen hands operations around as plain callbacks (onToggle={controller.toggleGoal}).
    for (const name of BOUND_OPERATIONS) {
      const method = this[name] as (...args: never[]) => unknown;
      Object.defineProperty(this, name, { value: method.bind(this) });
    }
    this.clock = new PracticeClock(deps.monotonic);
    this.saving = new CallSaving<TrainingSessionSave>({
      kind: "practice",
      journal: deps.journal ?? null,
      account: deps.account ?? (() => null),
      hold: deps.hold ?? (async () => undefined),
    });
    this.buyer = buyerLabel(scenario);
    const speakerMappings: SpeakerMapping[] = [
      { speakerId: USER_SPEAKER, label: USER_LABEL, isUser: true },
      { speakerId: BUYER_SPEAKER, label: this.buyer, isUser: false },
    ];
    this.state = {
      ...idleCallState(),
      isAuthenticated: deps.hasToken(),
      speakerMappings,
      speakers: [USER_SPEAKER, BUYER_SPEAKER],
      speakerStats: practiceSpeakerStats([], this.buyer),
      isTrainingMode: true,
      scenario,
      analysis: null,
    };
    // Read once, bypassing the cache; a failure leaves the buyer without the product context.
    this.settingsRead = deps.api.settings().then(
      ({ settings }) => {
        if (!this.disposed) this.set({ productContext: settings?.productContext ?? null });
      },
      () => undefined,
    );
  }

  getState(): PracticeState {
    return this.state;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private set(changes: Partial<PracticeState>): void {
    if (this.disposed) return;
    const next = { ...this.state, ...changes };
    if (changes.transcript) {
      next.speakerStats = practiceSpeakerStats(next.transcript, this.buyer);
      next.userTalkPercentage = userTalkShare(next.speakerStats);
    }
    this.state = next;
    if (changes.transcript || changes.goals || changes.actionItems) this.noteJournal();
    for (const listener of this.listeners) listener();
  }

  /** The practice transcript lives only in the page: the journal keeps a copy until the save. */
  private noteJournal(): void {
    const { transcript, goals, actionItems } = this.state;
    this.saving.note({ title: null, transcript, goals, actionItems, duration: this.clock.seconds() });
  }

  private fail(error: Error): void {
    this.options.onError?.(error);
  }

  // ---- start ----

  async startRecording(options: StartRecordingOptions = {}): Promise<void> {
    if (this.disposed || this.saving.end.running) return;
    if (this.unsaved && !options.discardUnsaved) {
      const error = new Error(UNSAVED_SESSION_MESSAGE);
      this.set({ error });
      throw error;
    }
    // A second start replaces whatever the previous attempt still holds.
    this.attempt?.release();
    this.stopTimers();
    const attempt = new Attempt();
    this.attempt = attempt;
    if (this.saving.pending) this.saving.discard();
    this.saving.begin();
    this.unsaved = null;
    this.exitSaved = false;
    this.lastInsightAt = null;
    this.lostWhileStarting = null;
    this.set({
      error: null,
      connectionLost: false,
      transcript: [],
      insights: [],
      coaching: null,
      analysis: null,
      duration: 0,
      isPaused: false,
      isConnecting: true,
      isStarting: true,
      unsavedCall: null,
      callId: null,
      session: null,
    });

    try {
      const { trainingCall, ephemeralToken } = await this.deps.api.createSession(sessionScenario(this.scenario));
      attempt.check();
      this.saving.journalAs(trainingCall.id);
      this.set({ callId: trainingCall.id });

      const peer = this.deps.voice.createPeer();
      attempt.peer = peer;
      const playback = this.deps.voice.createPlayback();
      attempt.playback = playback;
      peer.ontrack = (event) => {
        playback.play(event).catch((error: unknown) => console.error(`${LOG} Audio playback failed:`, error));
      };

      const microphone = await this.deps.voice.getMicrophone();
      if (attempt.aborted) {
        // The screen closed while the microphone was being granted: give it back at once.
        stopMicrophone(microphone);
        throw ABORTED;
      }
      attempt.microphone = microphone;
      for (const track of microphone.getTracks()) peer.addTrack?.(track, microphone);

      const channel = peer.createDataChannel(EVENTS_CHANNEL);
      attempt.channel = channel;
      const loss = new ConnectionLoss(
        () => attempt === this.attempt && !attempt.released,
        (message) => this.onConnectionLost(message),
        this.deps.language,
      );
      channel.onmessage = (event) => this.onChannelMessage(attempt, event.data, loss);
      channel.onerror = (event) => {
        console.error(`${LOG} Data channel error:`, event);
        loss.channelError(event);
      };
      channel.onclose = () => loss.channelClosed();
      peer.onconnectionstatechange = () => loss.connectionState(peer.connectionState);
      channel.onopen = () => void this.onChannelOpen(attempt, channel);

      const offer = await peer.createOffer();
      attempt.check();
      await peer.setLocalDescription(offer);
      attempt.check();

      if (!ephemeralToken) throw new Error("No ephemeral token received from server");
      const answer = await this.deps.api.exchangeSdp(peer.localDescription?.sdp ?? offer.sdp ?? "", ephemeralToken);
      attempt.check();
      await peer.setRemoteDescription({ type: "answer", sdp: answer });
      attempt.check();

      this.set({
        session: {
          id: trainingCall.id,
          status: "recording",
          startedAt: new Date(this.deps.now()).toISOString(),
          duration: 0,
          transcript: [],
        },
        isRecording: true,
        isConnecting: false,
        isStarting: false,
      });
      this.clock.start();
      this.startTimers();
      if (this.lostWhileStarting) this.onConnectionLost(this.lostWhileStarting);
    } catch (reason) {
      attempt.release();
      this.saving.release();
      if (reason === ABORTED || attempt.aborted) return;
      const error = asError(reason);
      this.set({ error, isConnecting: false, isStarting: false });
      this.fail(error);
      throw error;
    }
  }

  private async onChannelOpen(attempt: Attempt, channel: VoiceChannel): Promise<void> {
    // The product context shapes the buyer, so give its read a moment to finish; never hang on it.
    let waited: ReturnType<typeof setTimeout> | undefined;
    await Promise.race([this.settingsRead, new Promise<void>((resolve) => (waited = setTimeout(resolve, SETTINGS_WAIT_MS)))]);
    clearTimeout(waited);
    if (attempt.aborted || attempt.released || attempt !== this.attempt) return;
    const prompt = buildBuyerPrompt(this.scenario, this.deps.language(), this.state.productContext);
    this.send(channel, sessionUpdate(prompt));
  }

  private send(channel: VoiceChannel, event: object): void {
    try {
      channel.send(JSON.stringify(event));
    } catch (error) {
      console.error(`${LOG} Data channel error:`, error);
    }
  }

  /** The voice connection went: the call stops where it is, the transcript stays to be saved. */
  private onConnectionLost(message: string): void {
    if (this.state.isConnecting) {
      this.lostWhileStarting = message;
      return;
    }
    if (!this.state.isRecording || this.state.isAnalyzing) return;
    console.error(`${LOG} Connection lost:`, message);
    this.hangUp();
    this.set({ error: new Error(message), connectionLost: true, isPaused: false, duration: this.clock.seconds() });
  }

  private onChannelMessage(attempt: Attempt, data: unknown, loss: ConnectionLoss): void {
    if (attempt !== this.attempt || attempt.released) return;
    const event = readRealtimeEvent(data);
    switch (event.kind) {
      case "session-updated":
        // The buyer speaks first, once.
        if (!attempt.askedForResponse && attempt.channel) {
          attempt.askedForResponse = true;
          this.send(attempt.channel, RESPONSE_CREATE);
        }
        return;
      case "transcript":
        this.addEntry(event.speaker, event.text);
        return;
      case "error":
        console.error(`${LOG} Realtime error:`, event.event);
        this.set({ error: new Error(event.message) });
        loss.modelError(event.event, event.message);
        return;
      case "malformed":
        console.warn(`${LOG} Ignored a realtime message:`, event.reason);
        return;
      default:
        return;
    }
  }

  private addEntry(speaker: "user" | "ai", raw: string): void {
    const text = raw.trim();
    if (text === "") return;
    const now = this.deps.now();
    const entry: TranscriptEntry = {
      id: this.ids.next(speaker, now),
      text,
      speaker,
      isFinal: true,
      confidence: 1,
      timestamp: now,
    };
    this.set({ transcript: [...this.state.transcript, entry] });
    this.options.onTranscriptUpdate?.(entry);
    if (this.insightTimer !== null) clearTimeout(this.insightTimer);
    this.insightTimer = setTimeout(() => {
      this.insightTimer = null;
      void this.requestInsight();
    }, INSIGHT_DEBOUNCE_MS);
  }

  // ---- timers ----

  private startTimers(): void {
    this.coachingOnce = setTimeout(() => {
      this.coachingOnce = null;
      void this.requestCoaching();
    }, FIRST_COACHING_MS);
    this.coachingInterval = setInterval(() => void this.requestCoaching(), COACHING_PERIOD_MS);
    this.clockTick = setInterval(() => {
      const seconds = this.clock.seconds();
      if (seconds !== this.state.duration) this.set({ duration: seconds });
    }, CLOCK_TICK_MS);
  }

  private stopTimers(): void {
    if (this.coachingOnce !== null) clearTimeout(this.coachingOnce);
    if (this.coachingInterval !== null) clearInterval(this.coachingInterval);
    if (this.clockTick !== null) clearInterval(this.clockTick);
    if (this.insightTimer !== null) clearTimeout(this.insightTimer);
    this.coachingOnce = this.coachingInterval = this.clockTick = this.insightTimer = null;
  }

  private speakerLabelFor(entry: TranscriptEntry): string {
    return (entry.speaker || USER_SPEAKER) === USER_SPEAKER ? USER_LABEL : this.buyer;
  }

  private common() {
    return {
      speakerMappings: this.state.speakerMappings.map(({ speakerId, label, isUser }) => ({ speakerId, label, isUser })),
      goals: this.state.goals.map((goal) => goal.content),
      productContext: this.state.productContext,
      responseLanguage: this.deps.language() === "es" ? ("es" as const) : ("en" as const),
    };
  }

  private async requestInsight(): Promise<void> {
    const now = this.deps.monotonic();
    if (this.lastInsightAt !== null && now - this.lastInsightAt < INSIGHT_MIN_GAP_MS) return;
    const { transcript } = this.state;
    if (transcript.length < MIN_ENTRIES) return;
    const recent: TranscriptLine[] = transcript
      .filter((entry) => entry.isFinal)
      .slice(-INSIGHT_WINDOW)
      .map((entry) => ({ speaker: this.speakerLabelFor(entry), text: entry.text, timestamp: entry.timestamp }));
    if (recent.length < MIN_FINAL_FOR_INSIGHT) return;

    this.lastInsightAt = now;
    this.set({ isAnalyzingInsight: true });
    try {
      const { insight } = await this.deps.api.insight({
        recentTranscript: recent,
        ...this.common(),
        callContext: { callType: CALL_TYPE },
      });
      if (insight && !this.disposed) {
        const arrived = this.deps.now();
        const live: LiveInsight = {
          id: this.ids.next("insight", arrived),
          type: insight.type,
          content: insight.content,
          suggestion: insight.suggestion,
          triggerQuote: insight.triggerQuote,
          confidence: insight.confidence,
          timestamp: arrived,
          dismissed: false,
        };
        this.set({ insights: [...this.state.insights, live] });
        this.options.onInsightDetected?.(live);
      }
    } catch (error) {
      console.error(`${LOG} Insight request failed:`, error);
    } finally {
      this.set({ isAnalyzingInsight: false });
    }
  }

  private async requestCoaching(): Promise<void> {
    const { transcript } = this.state;
    if (transcript.length < MIN_ENTRIES) return;
    const sequence = ++this.coachingSent;
    try {
      const { coaching } = await this.deps.api.coaching({
        transcript: transcript.map((entry) => ({
          speaker: this.speakerLabelFor(entry),
          text: entry.text,
          timestamp: entry.timestamp,
          isFinal: entry.isFinal ?? true,
        })),
        ...this.common(),
        talkTimePercentage: this.state.userTalkPercentage,
        durationSeconds: this.clock.seconds(),
      });
      // A slow answer to an older request never replaces newer coaching.
      if (sequence <= this.coachingApplied) return;
      this.coachingApplied = sequence;
      this.set({ coaching });
    } catch (error) {
      console.error(`${LOG} Coaching request failed:`, error);
    }
  }

  // ---- pause, stop, teardown ----

  private setMicrophone(enabled: boolean): void {
    for (const track of this.attempt?.microphone?.getAudioTracks() ?? []) track.enabled = enabled;
  }

  async pauseRecording(): Promise<void> {
    if (!this.state.isRecording || this.state.isPaused) return;
    this.setMicrophone(false);
    this.clock.pause();
    this.set({ isPaused: true, duration: this.clock.seconds() });
  }

  async resumeRecording(): Promise<void> {
    if (!this.state.isPaused) return;
    this.setMicrophone(true);
    this.clock.resume();
    this.set({ isPaused: false });
  }

  /**
   * The buyer's session ends with its connection and cannot be rejoined; the way on from a lost
   * connection is to save and score what was said.
   */
  async reconnect(): Promise<void> {
    if (this.state.connectionLost && this.state.isRecording) await this.stopRecording();
  }

  /** Closes the connection and the microphone and stops every timer; the transcript stays. */
  private hangUp(): void {
    this.attempt?.release();
    this.stopTimers();
    this.clock.pause();
  }

  stopRecording(): Promise<void> {
    return this.saving.end
      .run(async () => {
        this.set({ isEnding: true });
        try {
          await this.finish();
        } finally {
          this.set({ isEnding: false });
        }
      })
      .catch(() => undefined); // Already reported through `error` and onError; the transcript waits for a retry.
  }

  /** Saves the session whose save failed, then scores and opens it as a stop would have. */
  retrySave(): Promise<void> {
    if (!this.unsaved) return Promise.resolve();
    return this.saving.end.run(async () => {
      this.set({ isEnding: true });
      try {
        await this.finish();
      } finally {
        this.set({ isEnding: false });
      }
    });
  }

  /** The window goes away with no time to wait: one keepalive request, small enough to be sent. */
  saveOnExit(): void {
    const { isRecording, isAnalyzing, callId, transcript } = this.state;
    // The page is going: the voice connection and the microphone go with it at any point of the
    // call, a start still under way included.
    if (this.attempt) this.attempt.aborted = true;
    this.hangUp();
    if (!isRecording || isAnalyzing || !callId || transcript.length === 0 || this.exitSaved) return;
    this.exitSaved = true;
    this.deps.api.saveOnExit(callId, keepaliveBody(this.endedNow()) as TrainingSessionSave);
  }

  /** The app is about to quit: save as it stands, briefly; the journal keeps the rest for recovery. */
  async saveBeforeQuit(): Promise<void> {
    const { isRecording, callId } = this.state;
    if (!callId || (!isRecording && !this.unsaved) || this.saving.end.running) return;
    this.hangUp();
    const session = this.unsaved ? { ...this.unsaved, transcript: this.state.transcript } : this.endedNow();
    await this.saving.save(() => this.deps.api.saveSession(callId, session), EXIT_SAVE_TIMEOUT_MS, SAVE_TIMEOUT_MESSAGE);
  }

  discardUnsavedCall(): void {
    if (!this.unsaved) return;
    this.unsaved = null;
    this.saving.discard();
    this.set({ error: null, unsavedCall: null });
  }

  private endedNow(): TrainingSessionSave {
    return { endedAt: new Date(this.deps.now()).toISOString(), duration: this.clock.seconds(), transcript: this.state.transcript };
  }

  /** A save that failed: the transcript stays on screen and in the journal until Retry or Discard. */
  private keepUnsaved(id: string, reason: unknown): Error {
    const error = asError(reason);
    this.saving.keep({ callId: id, body: { ...this.unsaved!, transcript: this.state.transcript }, openWhenSaved: true });
    this.set({
      error,
      isAnalyzing: false,
      isRecording: false,
      isPaused: false,
      unsavedCall: { callId: id, entries: this.state.transcript.length },
    });
    if (!this.disposed) this.fail(error);
    return error;
  }

  private async finish(): Promise<void> {
    this.set({ isAnalyzing: true });
    this.hangUp();
    const id = this.state.callId;
    if (id) {
      this.unsaved ??= { endedAt: new Date(this.deps.now()).toISOString(), duration: this.clock.seconds() };
      const session = { ...this.unsaved, transcript: this.state.transcript };
      try {
        await this.saving.save(() => this.deps.api.saveSession(id, session), SAVE_TIMEOUT_MS, SAVE_TIMEOUT_MESSAGE);
      } catch (reason) {
        throw this.keepUnsaved(id, reason);
      }
      this.unsaved = null;
      this.set({ unsavedCall: null, error: null });
      try {
        const { analysis } = await this.deps.api.analyzeSession(id);
        this.set({ analysis });
        if (!this.disposed) this.options.onAnalysisComplete?.(analysis);
      } catch (error) {
        console.error(`${LOG} Analysis failed:`, error);
      }
      // Only a screen that is still shown moves on to the session.
      if (!this.disposed) this.options.onCallComplete?.(id);
    } else {
      this.saving.release();
    }
    const ended = new Date(this.deps.now()).toISOString();
    this.set({
      session: this.state.session ? { ...this.state.session, status: "completed", endedAt: ended } : null,
      isRecording: false,
      isAnalyzing: false,
      isPaused: false,
    });
  }

  /** Save Progress, and "Stop and save" on the way out: a failed save keeps the transcript for Retry. */
  endCallWithoutAnalysis(): Promise<void> {
    return this.saving.end.run(async () => {
      this.set({ isEnding: true });
      try {
        await this.saveWithoutAnalysis();
      } finally {
        this.set({ isEnding: false });
      }
    });
  }

  private async saveWithoutAnalysis(): Promise<void> {
    this.hangUp();
    const id = this.state.callId;
    if (id && this.state.transcript.length > 0) {
      this.unsaved = { endedAt: new Date(this.deps.now()).toISOString(), duration: this.clock.seconds() };
      try {
        await this.saving.save(
          () => this.deps.api.saveSession(id, { ...this.unsaved!, transcript: this.state.transcript }),
          SAVE_TIMEOUT_MS,
          SAVE_TIMEOUT_MESSAGE,
        );
        this.unsaved = null;
      } catch (reason) {
        console.error(`${LOG} Failed to save practice session:`, reason);
        this.keepUnsaved(id, reason);
        return;
      }
    } else {
      this.saving.release();
    }
    this.set({ isRecording: false, connectionLost: false, isConnecting: false, isPaused: false });
  }

  dispose(): void {
    if (this.attempt) this.attempt.aborted = true;
    this.hangUp();
    this.saving.dispose();
    this.disposed = true;
    this.listeners.clear();
  }

  // ---- goals, action items, insights, labels ----

  addGoal(content: string): void {
    this.set({ goals: withGoal(this.state.goals, this.ids.next("goal", this.deps.now()), content) });
  }

  toggleGoal(id: string): void {
    this.set({ goals: toggledGoal(this.state.goals, id, this.deps.now()) });
  }

  removeGoal(id: string): void {
    this.set({ goals: without(this.state.goals, id) });
  }

  addActionItem(content: string): void {
    const now = this.deps.now();
    this.set({ actionItems: withActionItem(this.state.actionItems, this.ids.next("action", now), content, now) });
  }

  toggleActionItem(id: string): void {
    this.set({ actionItems: toggledActionItem(this.state.actionItems, id) });
  }

  removeActionItem(id: string): void {
    this.set({ actionItems: without(this.state.actionItems, id) });
  }

  dismissInsight(id: string): void {
    this.set({ insights: this.state.insights.map((insight) => (insight.id === id ? { ...insight, dismissed: true } : insight)) });
  }

  getSpeakerLabel(speakerId: string): string {
    return speakerId === USER_SPEAKER ? USER_LABEL : this.buyer;
  }

  setAdvancedModeConfig(): void {}
}
