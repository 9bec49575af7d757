import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { APIError } from "../api/api-error";
import { buildBuyerPrompt } from "./buyer-prompt";
import { PracticeCallController, SETTINGS_WAIT_MS, type PracticeOptions } from "./practice-call-controller";
import type { TrainingScenario } from "./training-scenario";
import { FakePracticeApi, FakeVoice, analysis, deferred, fakeDeps, trainingCall } from "./testing/fake-voice";

const scenario: TrainingScenario = { type: "budget", difficulty: "hard", customObjections: ["Too pricey"] };
const product = { company: "Zub", product: "Call coach" };

let api: FakePracticeApi;
let voice: FakeVoice;
let logged: string[];
let controllers: PracticeCallController[];

beforeEach(() => {
  vi.useFakeTimers({ now: Date.parse("2026-06-10T12:00:00.000Z") });
  api = new FakePracticeApi();
  voice = new FakeVoice();
  logged = [];
  controllers = [];
  const keep = (...parts: unknown[]) => void logged.push(parts.map((part) => (typeof part === "string" ? part : JSON.stringify(part))).join(" "));
  vi.spyOn(console, "error").mockImplementation(keep);
  vi.spyOn(console, "warn").mockImplementation(keep);
});

afterEach(() => {
  for (const controller of controllers) controller.dispose();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function engine(options: PracticeOptions = {}, language: "en" | "es" = "en", setup: TrainingScenario = scenario) {
  const controller = new PracticeCallController(setup, fakeDeps(api, voice, language), options);
  controllers.push(controller);
  return controller;
}

async function recording(options: PracticeOptions = {}, language: "en" | "es" = "en") {
  const controller = engine(options, language);
  await controller.startRecording();
  voice.channel.open();
  await vi.advanceTimersByTimeAsync(0);
  voice.channel.receive({ type: "session.updated" });
  return controller;
}

const say = (speaker: "user" | "ai", transcript: unknown) =>
  voice.channel.receive({
    type: speaker === "user" ? "conversation.item.input_audio_transcription.completed" : "response.audio_transcript.done",
    transcript,
  });

describe("starting a practice call", () => {
  it("creates the session, connects the peer and sets the buyer up to speak first", async () => {
    api.readSettings = async () => ({ settings: { defaultGoals: [], aiPreferences: {} as never, productContext: product } });
    const controller = engine({}, "es");
    await controller.startRecording();

    expect(api.created).toEqual([{ type: "budget", difficulty: "hard", buyerPersona: {}, customObjections: ["Too pricey"] }]);
    expect(voice.peer.channelLabel).toBe("oai-events");
    expect(voice.peer.tracks).toEqual([voice.microphones[0].track]);
    expect(api.offers).toEqual([{ sdp: "v=0 offer", token: "ek_1" }]);
    expect(voice.peer.remoteDescription).toEqual({ type: "answer", sdp: "v=0 answer" });
    expect(controller.getState()).toMatchObject({
      callId: "tc-1",
      isRecording: true,
      isConnecting: false,
      session: { id: "tc-1", status: "recording", startedAt: "2026-06-10T12:00:00.000Z" },
      speakerMappings: [
        { speakerId: "user", label: "You", isUser: true },
        { speakerId: "ai", label: "Budget-Focused Buyer", isUser: false },
      ],
    });

    voice.channel.open();
    await vi.advanceTimersByTimeAsync(0);
    expect(voice.channel.sent).toEqual([
      {
        type: "session.update",
        session: {
          modalities: ["text", "audio"],
          instructions: buildBuyerPrompt(scenario, "es", product),
          voice: "alloy",
          input_audio_transcription: { model: "whisper-1" },
          turn_detection: { type: "server_vad", threshold: 0.5, prefix_padding_ms: 300, silence_duration_ms: 800 },
        },
      },
    ]);

    voice.channel.receive({ type: "session.updated" });
    voice.channel.receive({ type: "session.updated" });
    voice.channel.receive({ type: "response.done" });
    expect(voice.channel.sentTypes()).toEqual(["session.update", "response.create"]);
    expect(voice.channel.sent[1]).toEqual({ type: "response.create" });
  });

  it.each([
    ["a settings read within the wait", SETTINGS_WAIT_MS - 1, true],
    ["a settings read that never comes in time", SETTINGS_WAIT_MS + 1000, false],
  ])("lets the buyer prompt wait for %s", async (_name, settingsAfter, withProduct) => {
    api.readSettings = () =>
      new Promise((resolve) =>
        setTimeout(() => resolve({ settings: { defaultGoals: [], aiPreferences: {} as never, productContext: product } }), settingsAfter),
      );
    const controller = engine();
    await controller.startRecording();
    voice.channel.open();
    await vi.advanceTimersByTimeAsync(SETTINGS_WAIT_MS);
    const instructions = (voice.channel.sent[0].session as { instructions: string }).instructions;
    expect(instructions).toBe(buildBuyerPrompt(scenario, "en", withProduct ? product : null));
  });
});

describe("the data channel", () => {
  it("turns both sides' words into entries and ignores what it cannot use", async () => {
    const updates: string[] = [];
    const controller = await recording({ onTranscriptUpdate: (entry) => updates.push(entry.id) });
    say("ai", "  Hi, what do you want to discuss?  ");
    say("user", "Our call coach.");
    say("user", "   ");
    say("user", 42);
    voice.channel.receive("not json {");
    voice.channel.receive(new Uint8Array([1, 2]));
    voice.channel.receive({ type: "error", error: "boom" });
    voice.channel.receive({ no: "type" });

    const { transcript, error, isRecording } = controller.getState();
    expect(transcript.map(({ speaker, text, isFinal, confidence }) => ({ speaker, text, isFinal, confidence }))).toEqual([
      { speaker: "ai", text: "Hi, what do you want to discuss?", isFinal: true, confidence: 1 },
      { speaker: "user", text: "Our call coach.", isFinal: true, confidence: 1 },
    ]);
    // Both arrived in the same millisecond and still have ids of their own.
    expect(transcript.map((entry) => entry.id)).toEqual(["ai-1781092800000", "user-1781092800001"]);
    expect(transcript[0].timestamp).toBe(Date.now());
    expect(updates).toEqual(transcript.map((entry) => entry.id));
    expect({ error, isRecording }).toEqual({ error: null, isRecording: true });
    expect(logged.filter((line) => line.startsWith("[Training] Ignored a realtime message:"))).toHaveLength(5);
  });

  it("keeps a model error while the call goes on", async () => {
    const controller = await recording();
    voice.channel.receive({ type: "error", error: { message: "Rate limited" } });
    say("user", "Still here");
    expect(controller.getState().error?.message).toBe("Rate limited");
    voice.channel.receive({ type: "error", error: {} });
    expect(controller.getState()).toMatchObject({ isRecording: true, error: new Error("Unknown error") });
    expect(controller.getState().transcript).toHaveLength(1);
    expect(logged.some((line) => line.startsWith("[Training] Realtime error:"))).toBe(true);
  });
});

describe("a failed start", () => {
  it.each([
    ["signed out", () => (api.create = () => Promise.reject(new APIError("Not authenticated", 401))), "Not authenticated", 0],
    ["microphone refused", () => (voice.microphone = () => Promise.reject(new Error("Permission denied"))), "Permission denied", 1],
    ["no ephemeral token", () => (api.create = async () => ({ trainingCall: trainingCall(), ephemeralToken: "" })), "No ephemeral token received from server", 1],
    ["realtime endpoint refuses", () => (api.sdp = () => Promise.reject(new Error("Failed to connect to OpenAI: 401 - bad key"))), "Failed to connect to OpenAI: 401 - bad key", 1],
  ])("%s: reports the error and releases what it opened", async (_name, arrange, message, peers) => {
    arrange();
    const errors: string[] = [];
    const controller = engine({ onError: (error) => errors.push(error.message) });
    await expect(controller.startRecording()).rejects.toThrow(message);

    expect(errors).toEqual([message]);
    expect(controller.getState()).toMatchObject({ isConnecting: false, isRecording: false, error: expect.objectContaining({ message }) });
    expect(voice.peers).toHaveLength(peers);
    for (const peer of voice.peers) expect([peer.closed, peer.channel.closed || peer.channelLabel === null]).toEqual([true, true]);
    for (const playback of voice.playbacks) expect(playback.released).toBe(true);
    for (const mic of voice.microphones) expect(mic.track.stopped).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("closing the screen during the start", () => {
  it("gives back a microphone that arrives late and goes no further", async () => {
    const pending = deferred<ReturnType<typeof import("./testing/fake-voice").fakeMicrophone>>();
    voice.microphone = () => pending.promise;
    const errors: Error[] = [];
    const controller = engine({ onError: (error) => errors.push(error) });
    const started = controller.startRecording();
    await vi.advanceTimersByTimeAsync(0);
    controller.dispose();

    const { fakeMicrophone } = await import("./testing/fake-voice");
    const mic = fakeMicrophone();
    pending.resolve(mic);
    await started;

    expect(mic.track.stopped).toBe(true);
    expect(voice.peer.closed).toBe(true);
    expect(voice.playbacks[0].released).toBe(true);
    expect(voice.peer.channelLabel).toBeNull();
    expect(api.offers).toEqual([]);
    expect(errors).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("sends no SDP request when it closes while the offer is made", async () => {
    const offer = deferred<{ type: string; sdp: string }>();
    const createPeer = voice.createPeer.bind(voice);
    voice.createPeer = () => Object.assign(createPeer(), { createOffer: () => offer.promise });
    const controller = engine();
    const started = controller.startRecording();
    await vi.advanceTimersByTimeAsync(0);
    controller.dispose();
    offer.resolve({ type: "offer", sdp: "late" });
    await started;
    expect(api.offers).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("schedules", () => {
  it("asks for coaching 5 s after connecting and every 30 s, once there are 3 entries", async () => {
    const controller = await recording();
    say("ai", "Hello");
    say("user", "Hi");
    await vi.advanceTimersByTimeAsync(5000);
    expect(api.coachingBodies).toHaveLength(0);

    say("ai", "Go on");
    await vi.advanceTimersByTimeAsync(25_000);
    expect(api.coachingBodies).toHaveLength(1);
    expect(api.coachingBodies[0]).toMatchObject({
      transcript: [
        { speaker: "Budget-Focused Buyer", text: "Hello", isFinal: true },
        { speaker: "You", text: "Hi", isFinal: true },
        { speaker: "Budget-Focused Buyer", text: "Go on", isFinal: true },
      ],
      speakerMappings: controller.getState().speakerMappings,
      goals: [],
      productContext: null,
      talkTimePercentage: 25,
      durationSeconds: 30,
      responseLanguage: "en",
    });
    expect(controller.getState().coaching).toEqual({ message: "Ask why" });

    // Coaching goes on while paused.
    await controller.pauseRecording();
    await vi.advanceTimersByTimeAsync(30_000);
    expect(api.coachingBodies).toHaveLength(2);
  });

  it("never lets an older coaching answer replace a newer one", async () => {
    const answers = [deferred<{ coaching: { message: string } }>(), deferred<{ coaching: { message: string } }>()];
    let asked = 0;
    api.coach = () => answers[asked++].promise;
    const controller = await recording();
    say("ai", "a");
    say("user", "b");
    say("ai", "c");
    await vi.advanceTimersByTimeAsync(5000);
    await vi.advanceTimersByTimeAsync(25_000);
    expect(asked).toBe(2);
    answers[1].resolve({ coaching: { message: "newer" } });
    await vi.advanceTimersByTimeAsync(0);
    answers[0].resolve({ coaching: { message: "older" } });
    await vi.advanceTimersByTimeAsync(0);
    expect(controller.getState().coaching?.message).toBe("newer");
  });

  it("debounces insights by 500 ms, spaces them 2 s apart and labels the buyer as the mapping does", async () => {
    api.insightAnswer = async () => ({
      insight: { type: "objection", content: "Price", suggestion: "Show ROI", triggerQuote: "pricey", confidence: 0.8 },
    });
    const found: string[] = [];
    const controller = await recording({ onInsightDetected: (insight) => found.push(insight.id) });
    say("ai", "one");
    say("user", "two");
    await vi.advanceTimersByTimeAsync(500);
    expect(api.insightBodies).toHaveLength(0); // fewer than 3 entries

    say("ai", "three");
    await vi.advanceTimersByTimeAsync(300);
    say("user", "four");
    await vi.advanceTimersByTimeAsync(499);
    expect(api.insightBodies).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(api.insightBodies).toHaveLength(1);
    expect(api.insightBodies[0]).toMatchObject({
      recentTranscript: [
        { speaker: "Budget-Focused Buyer", text: "one" },
        { speaker: "You", text: "two" },
        { speaker: "Budget-Focused Buyer", text: "three" },
        { speaker: "You", text: "four" },
      ],
      callContext: { callType: "Training - Practice Call" },
      responseLanguage: "en",
    });
    expect(controller.getState().insights).toMatchObject([{ type: "objection", content: "Price", dismissed: false }]);
    expect(found).toEqual([controller.getState().insights[0].id]);

    say("ai", "five");
    await vi.advanceTimersByTimeAsync(500); // 1 s after the last request: skipped
    expect(api.insightBodies).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(2000);
    expect(api.insightBodies).toHaveLength(1); // a skipped attempt is not retried
    say("user", "six");
    await vi.advanceTimersByTimeAsync(500);
    expect(api.insightBodies).toHaveLength(2);
  });

  it("counts the clock in elapsed seconds without the paused spans", async () => {
    const controller = await recording();
    await vi.advanceTimersByTimeAsync(3000);
    expect(controller.getState().duration).toBe(3);
    await controller.pauseRecording();
    expect(voice.microphones[0].track.enabled).toBe(false);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(controller.getState()).toMatchObject({ duration: 3, isPaused: true });
    await controller.resumeRecording();
    expect(voice.microphones[0].track.enabled).toBe(true);
    await vi.advanceTimersByTimeAsync(2000);
    expect(controller.getState()).toMatchObject({ duration: 5, isPaused: false });
  });
});

describe("ending the call", () => {
  async function talked(options: PracticeOptions = {}) {
    const controller = await recording(options);
    say("ai", "Hello there");
    say("user", "Hi");
    await vi.advanceTimersByTimeAsync(65_000);
    return controller;
  }

  it("saves, analyses and opens the session even when it is too short to score", async () => {
    api.analyze = () => Promise.reject(new APIError("This practice session is too short to score.", 422));
    const completed: string[] = [];
    const analysed: unknown[] = [];
    const controller = await talked({ onCallComplete: (id) => completed.push(id), onAnalysisComplete: (a) => analysed.push(a) });
    await controller.stopRecording();

    expect(api.saved).toEqual([
      { id: "tc-1", session: { endedAt: new Date(Date.now()).toISOString(), duration: 65, transcript: controller.getState().transcript } },
    ]);
    expect(api.analyzed).toEqual(["tc-1"]);
    expect(logged.some((line) => line.startsWith("[Training] Analysis failed:"))).toBe(true);
    expect(completed).toEqual(["tc-1"]);
    expect(analysed).toEqual([]);
    expect(voice.peer.closed && voice.channel.closed && voice.microphones[0].track.stopped && voice.playbacks[0].released).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
    expect(controller.getState()).toMatchObject({ isRecording: false, isAnalyzing: false, session: { status: "completed" } });
  });

  it("hands over the analysis before opening the session", async () => {
    const order: string[] = [];
    const controller = await talked({ onAnalysisComplete: () => order.push("analysis"), onCallComplete: () => order.push("complete") });
    await controller.stopRecording();
    expect(order).toEqual(["analysis", "complete"]);
    expect(controller.getState().analysis).toEqual(analysis);
  });

  it("keeps the transcript after a failed save and saves it when asked again", async () => {
    api.save = () => Promise.reject(new APIError("Service unavailable", 503));
    const completed: string[] = [];
    const errors: string[] = [];
    const controller = await talked({ onCallComplete: (id) => completed.push(id), onError: (error) => errors.push(error.message) });
    await controller.stopRecording();
    expect(controller.getState()).toMatchObject({
      unsavedCall: { callId: "tc-1", entries: 2 },
      isRecording: false,
      isAnalyzing: false,
      error: expect.objectContaining({ message: "Service unavailable" }),
    });
    expect(errors).toEqual(["Service unavailable"]);
    expect(completed).toEqual([]);
    // A new call would drop the unsaved one, so it needs the user's word.
    await expect(controller.startRecording()).rejects.toThrow(/not saved yet/);
    expect(api.created).toHaveLength(1);

    api.save = async () => undefined;
    await vi.advanceTimersByTimeAsync(10_000);
    await controller.retrySave();
    expect(api.saved.map((save) => save.session.duration)).toEqual([65, 65]);
    expect(api.saved[1].session.transcript).toHaveLength(2);
    expect(api.analyzed).toEqual(["tc-1"]);
    expect(controller.getState()).toMatchObject({ unsavedCall: null, error: null });
    expect(completed).toEqual(["tc-1"]);
  });

  it("lets an unsaved session go on the user's word", async () => {
    api.save = () => Promise.reject(new APIError("Service unavailable", 503));
    const controller = await talked();
    await controller.stopRecording();
    controller.discardUnsavedCall();
    expect(controller.getState()).toMatchObject({ unsavedCall: null, error: null });
    await controller.startRecording();
    expect(api.created).toHaveLength(2);
  });

  it("finishes saving but does not navigate when the screen closes meanwhile", async () => {
    const save = deferred<void>();
    api.save = () => save.promise;
    const completed: string[] = [];
    const controller = await talked({ onCallComplete: (id) => completed.push(id) });
    const stopping = controller.stopRecording();
    controller.dispose();
    save.resolve();
    await stopping;
    expect(api.analyzed).toEqual(["tc-1"]);
    expect(completed).toEqual([]);
  });

  it("saves what it has, once, when the page goes away mid-call", async () => {
    const controller = await talked();
    controller.saveOnExit();
    controller.saveOnExit();
    expect(api.saved).toEqual([{ id: "tc-1", session: expect.objectContaining({ duration: 65, transcript: controller.getState().transcript }) }]);
    expect(voice.peer.closed && voice.microphones[0].track.stopped).toBe(true);
  });

  it("keeps the transcript, its journal and the restart hold when Stop and save fails, and saves it on Retry", async () => {
    const log: string[] = [];
    const deps = {
      ...fakeDeps(api, voice, "en"),
      account: () => "user-1",
      hold: async (held: boolean) => void log.push(`hold ${held}`),
      journal: {
        note: async (_a: string, key: string, kind: string, note: Record<string, unknown>) =>
          void log.push(`note ${key} ${kind} ${(note.transcript as unknown[]).length}`),
        list: async () => [],
        read: async () => Promise.reject(new Error("unused")),
        markSaved: async (_a: string, key: string) => void log.push(`saved ${key}`),
      },
    };
    const controller = new PracticeCallController(scenario, deps);
    controllers.push(controller);
    await controller.startRecording();
    voice.channel.open();
    await vi.advanceTimersByTimeAsync(0);
    say("ai", "Hello there");
    say("user", "Hi");
    await vi.advanceTimersByTimeAsync(1_000);
    api.save = () => Promise.reject(new APIError("Service unavailable", 503));
    await controller.endCallWithoutAnalysis();
    expect(controller.getState()).toMatchObject({ isRecording: false, unsavedCall: { callId: "tc-1", entries: 2 } });
    expect(controller.getState().transcript).toHaveLength(2);
    expect(log).toEqual(["hold true", "note tc-1 practice 2"]);

    api.save = async () => undefined;
    await controller.retrySave();
    expect(api.saved.at(-1)?.session.transcript).toHaveLength(2);
    expect(log.slice(-2)).toEqual(["saved tc-1", "hold false"]);
  });

  it("saves without analysis only when there is something to save", async () => {
    const controller = await talked();
    await controller.endCallWithoutAnalysis();
    expect(api.saved).toHaveLength(1);
    expect(api.analyzed).toEqual([]);
    expect(controller.getState()).toMatchObject({ isRecording: false, connectionLost: false });

    const silent = await recording();
    await silent.endCallWithoutAnalysis();
    expect(api.saved).toHaveLength(1);
  });
});

describe("goals and labels", () => {
  it("keeps goal and action item ids unique within one millisecond", () => {
    const controller = engine();
    controller.addGoal("Book a demo");
    controller.addGoal("Learn the budget");
    controller.addActionItem("Send deck");
    const { goals, actionItems } = controller.getState();
    expect(new Set([...goals, ...actionItems].map((item) => item.id)).size).toBe(3);
    controller.toggleGoal(goals[0].id);
    expect(controller.getState().goals[0]).toMatchObject({ completed: true, completedAt: Date.now() });
    controller.toggleGoal(goals[0].id);
    expect(controller.getState().goals[0]).not.toHaveProperty("completedAt");
  });

  it.each([
    ["user", "You"],
    ["ai", "Dana"],
    ["spk_0", "Dana"],
  ])("labels %s as %s", (speaker, label) => {
    const controller = engine({}, "en", { type: "skeptical", difficulty: "easy", buyerName: "Dana" });
    expect(controller.getSpeakerLabel(speaker)).toBe(label);
  });
});
