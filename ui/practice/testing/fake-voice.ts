// A scripted voice link and Service API for the practice engine's tests: the test opens the
// channel, delivers the model's events and settles each request when it wants to.
import type { CoachingRequest, InsightRequest } from "../../api/ai";
import type { InsightResult, LiveCoaching } from "../../api/call-types";
import type { UserSettings } from "../../api/settings";
import type { SessionScenario, TrainingAnalysis, TrainingCall, TrainingSessionSave } from "../../api/training";
import type { UiLanguage } from "../../i18n/languages";
import type { PracticeApi, PracticeDeps } from "../practice-call-controller";
import type {
  MicrophoneStream,
  MicrophoneTrack,
  RemoteTrackEvent,
  SessionDescription,
  VoiceChannel,
  VoiceLink,
  VoicePeer,
  VoicePlayback,
} from "../voice-link";

export class FakeChannel implements VoiceChannel {
  readyState = "connecting";
  onopen: (() => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  onclose: (() => void) | null = null;
  readonly sent: Array<Record<string, unknown>> = [];
  closed = false;

  send(data: string): void {
    this.sent.push(JSON.parse(data) as Record<string, unknown>);
  }
  close(): void {
    this.closed = true;
    this.readyState = "closed";
  }
  open(): void {
    this.readyState = "open";
    this.onopen?.();
  }
  /** An object is sent as its JSON text; anything else as it is. */
  receive(message: unknown): void {
    this.onmessage?.({ data: typeof message === "object" && message !== null ? JSON.stringify(message) : message });
  }
  sentTypes(): unknown[] {
    return this.sent.map((event) => event.type);
  }
}

export class FakePeer implements VoicePeer {
  readonly channel = new FakeChannel();
  channelLabel: string | null = null;
  readonly tracks: MicrophoneTrack[] = [];
  localDescription: SessionDescription | null = null;
  remoteDescription: SessionDescription | null = null;
  ontrack: ((event: RemoteTrackEvent) => void) | null = null;
  connectionState = "new";
  onconnectionstatechange: ((event: unknown) => void) | null = null;
  closed = false;

  /** The connection's state changes as the browser's would report it. */
  setState(state: string): void {
    this.connectionState = state;
    this.onconnectionstatechange?.({});
  }
  createDataChannel(label: string): VoiceChannel {
    this.channelLabel = label;
    return this.channel;
  }
  addTrack(track: MicrophoneTrack): void {
    this.tracks.push(track);
  }
  async createOffer(): Promise<SessionDescription> {
    return { type: "offer", sdp: "v=0 offer" };
  }
  async setLocalDescription(description: SessionDescription): Promise<void> {
    this.localDescription = description;
  }
  async setRemoteDescription(description: SessionDescription): Promise<void> {
    this.remoteDescription = description;
  }
  close(): void {
    this.closed = true;
  }
}

export class FakeTrack implements MicrophoneTrack {
  enabled = true;
  stopped = false;
  stop(): void {
    this.stopped = true;
  }
}

export function fakeMicrophone(): MicrophoneStream & { track: FakeTrack } {
  const track = new FakeTrack();
  return { track, getTracks: () => [track], getAudioTracks: () => [track] };
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

export class FakeVoice implements VoiceLink {
  readonly peers: FakePeer[] = [];
  readonly playbacks: Array<VoicePlayback & { released: boolean }> = [];
  readonly microphones: Array<ReturnType<typeof fakeMicrophone>> = [];
  /** Replace to hold or refuse the microphone. */
  microphone: () => Promise<MicrophoneStream> = async () => {
    const mic = fakeMicrophone();
    this.microphones.push(mic);
    return mic;
  };

  createPeer(): VoicePeer {
    const peer = new FakePeer();
    this.peers.push(peer);
    return peer;
  }
  getMicrophone(): Promise<MicrophoneStream> {
    return this.microphone();
  }
  createPlayback(): VoicePlayback {
    const playback = {
      released: false,
      play: async () => undefined,
      release() {
        playback.released = true;
      },
    };
    this.playbacks.push(playback);
    return playback;
  }
  get peer(): FakePeer {
    return this.peers[this.peers.length - 1];
  }
  get channel(): FakeChannel {
    return this.peer.channel;
  }
}

export const trainingCall = (id = "tc-1"): TrainingCall => ({
  id,
  scenario: { type: "skeptical", difficulty: "medium", buyerPersona: {} },
  createdAt: "2026-06-10T12:00:00.000Z",
  overallScore: null,
});

export const analysis: TrainingAnalysis = {
  overallScore: 81,
  summary: "Good call",
  strengths: [],
  areasToImprove: [],
  keyMoments: [],
  skillScores: { discovery: 80 },
  suggestedScenarios: [],
};

/** Records every request; each answer can be replaced by the test. */
export class FakePracticeApi implements PracticeApi {
  readonly created: SessionScenario[] = [];
  readonly saved: Array<{ id: string; session: TrainingSessionSave }> = [];
  readonly analyzed: string[] = [];
  readonly coachingBodies: CoachingRequest[] = [];
  readonly insightBodies: InsightRequest[] = [];
  readonly offers: Array<{ sdp: string; token: string }> = [];

  create: () => Promise<{ trainingCall: TrainingCall; ephemeralToken?: string | null }> = async () => ({
    trainingCall: trainingCall(),
    ephemeralToken: "ek_1",
  });
  save: () => Promise<void> = async () => undefined;
  analyze: () => Promise<{ analysis: TrainingAnalysis }> = async () => ({ analysis });
  coach: (body: CoachingRequest) => Promise<{ coaching: LiveCoaching }> = async () => ({ coaching: { message: "Ask why" } });
  insightAnswer: () => Promise<{ insight: InsightResult | null }> = async () => ({ insight: null });
  readSettings: () => Promise<{ settings: UserSettings }> = async () => ({
    settings: { defaultGoals: [], aiPreferences: {} as UserSettings["aiPreferences"] },
  });
  sdp: () => Promise<string> = async () => "v=0 answer";

  createSession(scenario: SessionScenario) {
    this.created.push(scenario);
    return this.create();
  }
  saveSession(id: string, session: TrainingSessionSave) {
    this.saved.push({ id, session });
    return this.save();
  }
  analyzeSession(id: string) {
    this.analyzed.push(id);
    return this.analyze();
  }
  coaching(body: CoachingRequest) {
    this.coachingBodies.push(body);
    return this.coach(body);
  }
  insight(body: InsightRequest) {
    this.insightBodies.push(body);
    return this.insightAnswer();
  }
  settings() {
    return this.readSettings();
  }
  saveOnExit(id: string, session: TrainingSessionSave) {
    this.saved.push({ id, session });
  }
  exchangeSdp(sdp: string, token: string) {
    this.offers.push({ sdp, token });
    return this.sdp();
  }
}

export function fakeDeps(api: FakePracticeApi, voice: FakeVoice, language: UiLanguage = "en"): PracticeDeps {
  // Both clocks follow Date.now, which the tests' fake timers move.
  return { api, voice, now: () => Date.now(), monotonic: () => Date.now(), language: () => language, hasToken: () => true };
}
