// A live call controller over a scripted core (the fake host bridge behind the real command
// wrappers) and a scripted service, for tests that run on fake timers.
import { vi } from "vitest";
import { coreCallCommands, type CallEvent, type TranscriptSegment } from "../../shell/call-commands";
import type { CallControllerCallbacks } from "../../shell/call-controller";
import type { JournalCommands } from "../../shell/call-journal";
import { installFakeBridge, type FakeBridge } from "../../shell/testing/fake-bridge";
import { LiveCallController, type LiveCallControllerOptions } from "../live-call-controller";
import type { CallServiceApi } from "../call-service-api";

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(error: unknown): void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

type ApiName = keyof CallServiceApi;
type Answer = (...args: never[]) => unknown;

export interface ControllerRig {
  /** What the controller did with the journal and the restart hold, in order ("hold true", "note call-1", "saved call-1"). */
  journalLog: string[];
  /** The last note written, per key. */
  notes: Map<string, Record<string, unknown>>;
  controller: LiveCallController;
  host: FakeBridge;
  /** Every service request in order, with its arguments. */
  requests: Array<{ name: ApiName; args: unknown[] }>;
  requestsOf(name: ApiName): unknown[][];
  /** Replaces how the service answers one request. */
  answer(name: ApiName, answer: Answer): void;
  callbacks: Required<Pick<CallControllerCallbacks, "onError" | "onCallComplete" | "onTranscriptUpdate">>;
  emit(event: CallEvent): void;
  segment(rid: string, text: string, options?: Partial<TranscriptSegment>): void;
  /** Starts a call and waits until it records. */
  startCall(): Promise<void>;
  coreCallId: string;
  /** Moves both clocks on without running a timer, as a window whose ticks are throttled sees time pass. */
  leap(ms: number): void;
  close(): void;
}

let coreCalls = 0;

export function startControllerRig(options: Partial<LiveCallControllerOptions> = {}): ControllerRig {
  vi.useFakeTimers({ now: new Date("2026-03-02T10:00:00.000Z") });
  const host = installFakeBridge();
  const rig = {} as ControllerRig;
  let coreCallId = `core-${++coreCalls}`;
  let leapt = 0;

  // The core: nothing running until start_call; stop_call answers with the talk time.
  let running = false;
  host.handle("start_call", () => {
    if (running) throw "Recording already in progress";
    running = true;
    coreCallId = `core-${++coreCalls}`;
    return { id: coreCallId, started_at: new Date().toISOString(), sample_rate: 48000, channels: 1 };
  });
  host.handle("stop_call", () => {
    if (!running) throw "Recording not started";
    running = false;
    return { duration_secs: 12.5, transcript_segments: 0 };
  });
  host.handle("pause_call", () => null);
  host.handle("resume_call", () => null);

  const answers: Record<ApiName, Answer> = {
    requestSession: (languageCode: string) => ({ websocketUrl: `wss://speech.test/stream?language-code=${languageCode}`, provider: "aws", languageCode }),
    createCall: () => ({ call: { id: "call-1" } }),
    updateCall: () => ({ call: { id: "call-1" } }),
    analyzeCall: () => ({ summary: { actionItems: [] } }),
    requestCoaching: () => ({ coaching: { message: "Ask about budget" } }),
    requestInsight: () => ({ insight: null }),
    identifySpeakers: () => ({ result: { mappings: [] } }),
    saveOnExit: () => undefined,
  };
  const requests: ControllerRig["requests"] = [];
  const api = Object.fromEntries(
    (Object.keys(answers) as ApiName[]).map((name) => [
      name,
      async (...args: unknown[]) => {
        requests.push({ name, args });
        return (answers[name] as (...a: unknown[]) => unknown)(...args);
      },
    ]),
  ) as unknown as CallServiceApi;

  const callbacks = { onError: vi.fn(), onCallComplete: vi.fn(), onTranscriptUpdate: vi.fn() };
  const journalLog: string[] = [];
  const notes = new Map<string, Record<string, unknown>>();
  const journal: JournalCommands = {
    note: async (_account, key, _kind, note) => {
      journalLog.push(`note ${key}`);
      notes.set(key, note);
    },
    list: async () => [],
    read: async () => {
      throw new Error("not in this rig");
    },
    markSaved: async (_account, key) => void journalLog.push(`saved ${key}`),
  };
  const controller = new LiveCallController({
    ...callbacks,
    commands: coreCallCommands,
    api,
    journal,
    account: () => "user-1",
    hold: async (held) => void journalLog.push(`hold ${held}`),
    // The wall clock is the faked Date, which a test may set back; the monotonic one moves only with
    // the timers and a leap.
    clock: { now: () => Date.now(), monotonic: () => performance.now() + leapt },
    isAuthenticated: () => true,
    ...options,
  });

  Object.assign(rig, {
    journalLog,
    notes,
    controller,
    host,
    requests,
    requestsOf: (name: ApiName) => requests.filter((request) => request.name === name).map((request) => request.args),
    answer: (name: ApiName, answer: Answer) => {
      answers[name] = answer;
    },
    callbacks,
    emit: (event: CallEvent) => host.emit("call-event", event),
    segment: (rid: string, text: string, options: Partial<TranscriptSegment> = {}) =>
      host.emit("call-event", {
        type: "transcript",
        segment: { id: `${coreCallId}_${rid}`, text, speaker: "spk_0", is_final: true, confidence: 0.9, start_time: 0, end_time: 1, ...options },
      }),
    startCall: async () => {
      await controller.startRecording({ languageCode: "en-US" });
      host.emit("call-event", { type: "connecting" });
      host.emit("call-event", { type: "connected" });
    },
    leap: (ms: number) => {
      vi.setSystemTime(Date.now() + ms);
      leapt += ms;
    },
    close: () => {
      controller.dispose();
      host.uninstall();
      vi.useRealTimers();
    },
  });
  Object.defineProperty(rig, "coreCallId", { get: () => coreCallId });
  return rig;
}
