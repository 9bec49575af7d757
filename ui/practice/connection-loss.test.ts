// The practice engine's reaction to every sign that its voice connection is gone: the call
// stops where it is, the lost-connection panel shows, the transcript stays and can be saved.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PracticeCallController } from "./practice-call-controller";
import { FakePracticeApi, FakeVoice, fakeDeps } from "./testing/fake-voice";

let api: FakePracticeApi;
let voice: FakeVoice;
let controller: PracticeCallController;

beforeEach(() => {
  vi.useFakeTimers({ now: Date.parse("2026-06-10T12:00:00.000Z") });
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  api = new FakePracticeApi();
  voice = new FakeVoice();
});

afterEach(() => {
  controller?.dispose();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function callWithOneLine(language: "en" | "es" = "en") {
  controller = new PracticeCallController({ type: "skeptical", difficulty: "easy" }, fakeDeps(api, voice, language));
  await controller.startRecording();
  voice.channel.open();
  await vi.advanceTimersByTimeAsync(0);
  voice.channel.receive({ type: "session.updated" });
  voice.channel.receive({ type: "response.audio_transcript.done", transcript: "Hi, who is this?" });
  await vi.advanceTimersByTimeAsync(3_000);
}

const signals: { name: string; lose: () => void; reason: string | null }[] = [
  { name: "the data channel closes", lose: () => voice.channel.onclose?.(), reason: null },
  { name: "the connection fails", lose: () => voice.peer.setState("failed"), reason: null },
  {
    name: "the core's connect time-out",
    lose: () => {
      voice.channel.onerror?.({ error: new Error("The voice connection did not connect within 15 s.") });
      voice.channel.onclose?.();
    },
    reason: "did not connect within 15 s",
  },
  {
    name: "an audio error",
    lose: () => {
      voice.channel.onerror?.({ error: new Error("Audio error: the microphone was unplugged") });
      voice.channel.onclose?.();
    },
    reason: "Audio error: the microphone was unplugged",
  },
  {
    name: "a model error that ends the session",
    lose: () => voice.channel.receive({ type: "error", error: { type: "server_error", message: "The model crashed" } }),
    reason: "The model crashed",
  },
];

describe.each([
  { when: "recording", paused: false },
  { when: "paused", paused: true },
])("while $when", ({ paused }) => {
  it.each(signals)("$name shows the lost connection with the transcript kept and saves on end", async ({ lose, reason }) => {
    await callWithOneLine();
    if (paused) await controller.pauseRecording();
    const microphone = voice.microphones[0];

    lose();
    const state = controller.getState();
    expect(state).toMatchObject({ connectionLost: true, isRecording: true, isPaused: false, isConnecting: false });
    expect(state.transcript.map((entry) => entry.text)).toEqual(["Hi, who is this?"]);
    expect(state.error?.message).toMatch(/connection to the practice buyer was lost/);
    if (reason) expect(state.error?.message).toContain(reason);
    expect(voice.peer.closed && microphone.track.stopped).toBe(true);

    // The clock stops with the connection.
    const duration = state.duration;
    await vi.advanceTimersByTimeAsync(5_000);
    expect(controller.getState().duration).toBe(duration);

    await controller.endCallWithoutAnalysis();
    expect(api.saved.map(({ session }) => session.transcript.map((entry) => entry.text))).toEqual([["Hi, who is this?"]]);
    expect(controller.getState()).toMatchObject({ connectionLost: false, isRecording: false });
  });
});

describe("what is not a loss", () => {
  it("the closes that follow the user's own end", async () => {
    await callWithOneLine();
    const channel = voice.channel;
    const peer = voice.peer;
    await controller.stopRecording();
    channel.onclose?.();
    peer.setState("closed");
    expect(controller.getState().connectionLost).toBe(false);
  });

  it("a model error the session survives", async () => {
    await callWithOneLine();
    voice.channel.receive({ type: "error", error: { type: "invalid_request_error", message: "Unknown event" } });
    expect(controller.getState()).toMatchObject({ connectionLost: false, isRecording: true });
    expect(voice.peer.closed).toBe(false);
  });

  it("a loss while connecting shows once the call has started", async () => {
    controller = new PracticeCallController({ type: "skeptical", difficulty: "easy" }, fakeDeps(api, voice));
    let answer!: (sdp: string) => void;
    api.sdp = () => new Promise((resolve) => (answer = resolve));
    const started = controller.startRecording();
    await vi.advanceTimersByTimeAsync(0);
    voice.peer.setState("failed");
    answer("v=0 answer");
    await started;
    expect(controller.getState()).toMatchObject({ connectionLost: true, isRecording: true });
  });

  it("speaks Spanish to a Spanish user", async () => {
    await callWithOneLine("es");
    voice.channel.onclose?.();
    expect(controller.getState().error?.message).toMatch(/Se perdió la conexión/);
  });
});

// Leaving the page releases the voice connection and the microphone at any point of the call.
describe("leaving the page", () => {
  it.each([
    { name: "before the first line", lines: 0, saved: 0 },
    { name: "with a transcript", lines: 1, saved: 1 },
  ])("$name", async ({ lines, saved }) => {
    controller = new PracticeCallController({ type: "skeptical", difficulty: "easy" }, fakeDeps(api, voice));
    await controller.startRecording();
    voice.channel.open();
    if (lines) voice.channel.receive({ type: "response.audio_transcript.done", transcript: "Hi, who is this?" });
    controller.saveOnExit();
    expect(voice.peer.closed && voice.microphones[0].track.stopped).toBe(true);
    expect(api.saved).toHaveLength(saved);
  });

  it("while the call is still connecting", async () => {
    controller = new PracticeCallController({ type: "skeptical", difficulty: "easy" }, fakeDeps(api, voice));
    let answer!: (sdp: string) => void;
    api.sdp = () => new Promise((resolve) => (answer = resolve));
    const started = controller.startRecording();
    await vi.advanceTimersByTimeAsync(0);
    controller.saveOnExit();
    answer("v=0 answer");
    await started;
    expect(voice.peer.closed && voice.microphones[0].track.stopped).toBe(true);
    expect(controller.getState().isRecording).toBe(false);
  });
});
