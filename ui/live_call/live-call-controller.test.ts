import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, startControllerRig, type ControllerRig } from "./testing/controller-rig";
import { KEPT_INSIGHTS } from "./assistant-schedules";
import { RECONNECT_TIMEOUT_MESSAGE, SIGN_IN_MESSAGE, UNSAVED_CALL_MESSAGE } from "./live-call-controller";

let rig: ControllerRig;
const state = () => rig.controller.getState();
const commands = () => rig.host.calls.map((call) => call.command);

beforeEach(() => {
  for (const level of ["log", "warn", "error"] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
  rig = startControllerRig();
});
afterEach(() => {
  rig.close();
  vi.restoreAllMocks();
});

async function speak(count: number, options: { final?: boolean; speakers?: string[] } = {}) {
  for (let index = 0; index < count; index++) {
    const speaker = options.speakers?.[index % options.speakers.length] ?? "spk_0";
    rig.segment(`r${state().transcript.length}`, `sentence number ${index}`, { is_final: options.final ?? true, speaker });
  }
}

describe("starting a call", () => {
  it("stops any call the core still holds, then gets a session, creates the record and starts the stream", async () => {
    rig.controller.addGoal("Book a demo");
    await rig.startCall();
    expect(commands()).toEqual(["stop_call", "start_call"]);
    expect(rig.host.calls[1].args).toMatchObject({ websocketUrl: "wss://speech.test/stream?language-code=en-US", deviceId: null });
    expect(rig.requestsOf("createCall")[0][0]).toMatchObject({ title: "New Call", startedAt: "2026-03-02T10:00:00.000Z", goals: [{ content: "Book a demo" }] });
    expect(state()).toMatchObject({ isRecording: true, connectionLost: false, callId: "call-1", session: { id: rig.coreCallId, status: "recording" } });
  });

  it("makes one call for any number of presses while a start is under way", async () => {
    const session = deferred<unknown>();
    rig.answer("requestSession", () => session.promise);
    const first = rig.controller.startRecording();
    const second = rig.controller.startRecording();
    await vi.advanceTimersByTimeAsync(0);
    session.resolve({ websocketUrl: "wss://speech.test/s", provider: "aws", languageCode: "en-US" });
    await Promise.all([first, second]);
    expect(commands().filter((command) => command === "start_call")).toHaveLength(1);
    expect(rig.requestsOf("createCall")).toHaveLength(1);
  });

  it("fails with the sign-in text and creates no record without a session", async () => {
    rig.answer("requestSession", () => null);
    await expect(rig.controller.startRecording()).rejects.toThrow(SIGN_IN_MESSAGE);
    expect(state()).toMatchObject({ isRecording: false, error: { message: SIGN_IN_MESSAGE } });
    expect(rig.requestsOf("createCall")).toHaveLength(0);
    expect(rig.callbacks.onError).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["an error", [{ type: "error", message: "HTTP error: 503" }]],
    ["a stop", [{ type: "stopped" }]],
  ] as const)("is left in the connection-lost state by %s that arrives before start_call answers", async (_, events) => {
    rig.host.handle("start_call", () => {
      for (const event of events) rig.emit(event);
      return { id: "core-x", started_at: new Date().toISOString() };
    });
    await rig.controller.startRecording();
    expect(state()).toMatchObject({ isRecording: true, connectionLost: true, isConnecting: false });
  });

  it("folds nothing of a call it did not start, before or during its own", async () => {
    rig.emit({ type: "connecting" });
    rig.segment("old", "left over from an earlier screen");
    expect(state()).toMatchObject({ isConnecting: false, transcript: [] });
    await rig.startCall();
    rig.host.emit("call-event", { type: "transcript", segment: { id: "another-call_r1", text: "not ours", speaker: "spk_0", is_final: true, confidence: 1, start_time: 0, end_time: 1 } });
    rig.segment("r1", "ours");
    expect(state().transcript.map((entry) => entry.text)).toEqual(["ours"]);
  });
});

describe("the transcript", () => {
  it("merges partial and final versions of one utterance in place, in order of first arrival", async () => {
    await rig.startCall();
    rig.segment("a", "hello", { is_final: false });
    rig.segment("b", "second", { is_final: false, start_time: 2 });
    rig.segment("a", "hello there", { is_final: true, start_time: 0.5 });
    expect(state().transcript).toEqual([
      { id: `${rig.coreCallId}_a`, text: "hello there", speaker: "spk_0", isFinal: true, confidence: 0.9, timestamp: 500 },
      { id: `${rig.coreCallId}_b`, text: "second", speaker: "spk_0", isFinal: false, confidence: 0.9, timestamp: 2000 },
    ]);
    expect(rig.callbacks.onTranscriptUpdate).toHaveBeenCalledTimes(3);
  });

  it("counts talk share per speaker as utterances grow and turn final", async () => {
    await rig.startCall();
    rig.segment("a", "one two", { is_final: false, speaker: "spk_0" });
    rig.segment("a", "one two three", { speaker: "spk_0" });
    rig.segment("b", "four", { speaker: "spk_1" });
    rig.segment("c", "   ", { speaker: "" });
    expect(state().speakers).toEqual(["spk_0", "spk_1"]);
    expect(state().speakerStats).toEqual([
      { speakerId: "spk_0", label: "Speaker 1", wordCount: 3, speakingTimeMs: 13 * 60, percentage: 75 },
      { speakerId: "spk_1", label: "Speaker 2", wordCount: 1, speakingTimeMs: 4 * 60, percentage: 25 },
      { speakerId: "Unknown", label: "Speaker Unknown", wordCount: 0, speakingTimeMs: 3 * 60, percentage: 0 },
    ]);
  });
});

describe("the stopped event", () => {
  it.each([
    { name: "after the user's stop", userStop: true, paused: false, recording: true, expected: { connectionLost: false, isPaused: false } },
    { name: "while recording", userStop: false, paused: false, recording: true, expected: { isRecording: true, connectionLost: true } },
    { name: "while paused", userStop: false, paused: true, recording: true, expected: { isRecording: true, connectionLost: true, isPaused: true } },
  ])("$name", async ({ userStop, paused, expected }) => {
    await rig.startCall();
    if (paused) rig.emit({ type: "paused" });
    if (userStop) {
      const stop = deferred<unknown>();
      rig.host.handle("stop_call", () => stop.promise);
      const ending = rig.controller.endCallWithoutAnalysis();
      rig.emit({ type: "stopped" });
      expect(state()).toMatchObject(expected);
      stop.resolve({ duration_secs: 1 });
      await ending;
      return;
    }
    rig.segment("a", "kept");
    rig.emit({ type: "stopped" });
    expect(state()).toMatchObject({ ...expected, transcript: [{ text: "kept" }] });
  });

  it("after End Call leaves the call recording until the save and analysis finish", async () => {
    await rig.startCall();
    const analysis = deferred<unknown>();
    rig.answer("analyzeCall", () => analysis.promise);
    rig.host.handle("stop_call", () => {
      rig.emit({ type: "stopped" });
      return { duration_secs: 3 };
    });
    const ending = rig.controller.stopRecording();
    await vi.advanceTimersByTimeAsync(0);
    expect(state()).toMatchObject({ isRecording: true, isAnalyzing: true });
    analysis.resolve({ summary: { actionItems: ["Send the deck"] } });
    await ending;
    expect(state()).toMatchObject({ isRecording: false, isAnalyzing: false, actionItems: [{ content: "Send the deck", source: "ai_suggested" }] });
  });
});

describe("schedules", () => {
  it("asks for coaching at 10 s and every 30 s once three entries exist, and 10 s after a resume", async () => {
    await rig.startCall();
    await speak(2, { final: false });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(rig.requestsOf("requestCoaching")).toHaveLength(0);
    await speak(1, { final: false });
    await vi.advanceTimersByTimeAsync(30_000);
    expect(rig.requestsOf("requestCoaching")).toHaveLength(1);
    expect(rig.requestsOf("requestCoaching")[0][0]).toMatchObject({ durationSeconds: 40, responseLanguage: "en", goals: [] });

    rig.emit({ type: "paused" });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(rig.requestsOf("requestCoaching")).toHaveLength(1);
    rig.emit({ type: "resumed" });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(rig.requestsOf("requestCoaching")).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(rig.requestsOf("requestCoaching")).toHaveLength(3);
    expect(state().duration).toBe(80);
  });

  it.each(["Good", ""])("marks achieved goals by their place in the list that was sent (message %j)", async (message) => {
    rig.controller.addGoal("Intro");
    vi.advanceTimersByTime(1);
    rig.controller.addGoal("Budget");
    vi.advanceTimersByTime(1);
    rig.controller.addGoal("Timeline");
    const answer = deferred<unknown>();
    rig.answer("requestCoaching", () => answer.promise);
    await rig.startCall();
    await speak(3);
    await vi.advanceTimersByTimeAsync(10_000);
    rig.controller.removeGoal(state().goals[0].id);
    answer.resolve({ coaching: { message, achievedGoals: [1, 7, -1, "2"] } });
    await vi.advanceTimersByTimeAsync(0);
    expect(state().goals.map((goal) => [goal.content, goal.completed])).toEqual([
      ["Budget", true],
      ["Timeline", false],
    ]);
    // An answer with nothing to say leaves the card as it was.
    expect(state().coaching?.message ?? null).toBe(message || null);
  });

  it("asks for one insight 500 ms after a burst of finals, at most one every 2 s", async () => {
    await rig.startCall();
    await speak(2);
    await vi.advanceTimersByTimeAsync(300);
    await speak(1);
    await vi.advanceTimersByTimeAsync(499);
    expect(rig.requestsOf("requestInsight")).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(rig.requestsOf("requestInsight")).toHaveLength(1);
    await speak(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(rig.requestsOf("requestInsight")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(rig.requestsOf("requestInsight")).toHaveLength(1);
    await speak(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(rig.requestsOf("requestInsight")).toHaveLength(2);
  });

  it("keeps asking for insights when the wall clock is set back", async () => {
    await rig.startCall();
    await speak(3);
    await vi.advanceTimersByTimeAsync(500);
    expect(rig.requestsOf("requestInsight")).toHaveLength(1);
    vi.setSystemTime(Date.now() - 3_600_000);
    await vi.advanceTimersByTimeAsync(2_000);
    await speak(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(rig.requestsOf("requestInsight")).toHaveLength(2);
  });

  it("keeps only the newest insights over a long call", async () => {
    let asked = 0;
    rig.answer("requestInsight", () => ({ insight: { type: "buying_signal", content: `insight ${++asked}` } }));
    await rig.startCall();
    await speak(2);
    for (let index = 0; index < KEPT_INSIGHTS + 5; index++) {
      await speak(1);
      await vi.advanceTimersByTimeAsync(2_000);
    }
    expect(asked).toBe(KEPT_INSIGHTS + 5);
    expect(state().insights.map((insight) => insight.content)).toEqual(
      Array.from({ length: KEPT_INSIGHTS }, (_, index) => `insight ${index + 6}`),
    );
  });

  it("skips the insight with fewer than two final entries", async () => {
    await rig.startCall();
    await speak(2, { final: false });
    await speak(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(rig.requestsOf("requestInsight")).toHaveLength(0);
  });

  it("identifies speakers once, from 30 s with five entries of two speakers", async () => {
    rig.answer("identifySpeakers", () => ({ result: { mappings: [{ speakerId: "spk_0", role: "seller" }, { speakerId: "spk_1", role: "buyer" }, { speakerId: "spk_2", role: "host" }] } }));
    await rig.startCall();
    await speak(5, { speakers: ["spk_0", "spk_1"] });
    await vi.advanceTimersByTimeAsync(29_000);
    expect(rig.requestsOf("identifySpeakers")).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(rig.requestsOf("identifySpeakers")).toHaveLength(1);
    expect(state().speakerMappings).toEqual([
      { speakerId: "spk_0", label: "You", isUser: true },
      { speakerId: "spk_1", label: "Prospect", isUser: false },
      { speakerId: "spk_2", label: "Speaker spk_2", isUser: false },
    ]);
    expect(state().userTalkPercentage).toBe(60);
  });

  it("does not try speaker identification again after an empty answer", async () => {
    await rig.startCall();
    await speak(5, { speakers: ["spk_0", "spk_1"] });
    await vi.advanceTimersByTimeAsync(60_000);
    await speak(3, { speakers: ["spk_0", "spk_1"] });
    expect(rig.requestsOf("identifySpeakers")).toHaveLength(1);
  });

  it("keeps the call's time from the clock source when the window's ticks are throttled", async () => {
    await rig.startCall();
    await speak(1);
    // A hidden window may run an interval far less often than asked; the elapsed time still counts.
    rig.leap(125_400);
    await rig.controller.endCallWithoutAnalysis();
    expect(rig.requestsOf("updateCall")[0][1]).toMatchObject({ duration: 125, status: "COMPLETED" });
  });
});

describe("reconnecting", () => {
  async function loseStream() {
    rig.emit({ type: "error", message: "Stream read failed" });
    rig.emit({ type: "stopped" });
    rig.host.handle("stop_call", () => {
      throw "Recording not started";
    });
  }

  it("keeps the transcript and the clock, and offsets the new stream's times by the call time", async () => {
    await rig.startCall();
    rig.segment("a", "before the drop", { start_time: 1 });
    await vi.advanceTimersByTimeAsync(20_000);
    await loseStream();
    expect(state()).toMatchObject({ connectionLost: true, error: { message: "Stream read failed" } });
    await vi.advanceTimersByTimeAsync(5_000);
    rig.host.handle("start_call", () => ({ id: "core-new", started_at: new Date().toISOString() }));
    await rig.controller.reconnect();
    expect(state()).toMatchObject({ connectionLost: false, isConnecting: false, error: null, callId: "call-1" });
    rig.host.emit("call-event", { type: "transcript", segment: { id: "core-new_b", text: "after", speaker: "spk_0", is_final: true, confidence: 1, start_time: 2, end_time: 3 } });
    expect(state().transcript.map((entry) => [entry.text, entry.timestamp])).toEqual([
      ["before the drop", 1000],
      ["after", 27_000],
    ]);
    rig.host.handle("stop_call", () => ({ duration_secs: 10.5 }));
    await rig.controller.stopRecording();
    // The whole call: 25 s before the second stream plus its 10.5 s of talk.
    expect(rig.requestsOf("updateCall")[0][1]).toMatchObject({ duration: 35.5, status: "PROCESSING" });
    expect(rig.requestsOf("createCall")).toHaveLength(1);
  });

  it("gives up after 15 s into the connection-lost panel, while Save Progress still works", async () => {
    await rig.startCall();
    rig.segment("a", "something said");
    await loseStream();
    const hanging = deferred<unknown>();
    rig.host.handle("start_call", () => hanging.promise);
    const reconnecting = rig.controller.reconnect();
    await vi.advanceTimersByTimeAsync(15_000);
    await reconnecting;
    expect(state()).toMatchObject({ connectionLost: true, isConnecting: false, error: { message: RECONNECT_TIMEOUT_MESSAGE } });

    const again = rig.controller.reconnect();
    await vi.advanceTimersByTimeAsync(0);
    expect(state().isConnecting).toBe(true);
    await rig.controller.endCallWithoutAnalysis();
    expect(state()).toMatchObject({ isRecording: false, connectionLost: false, isConnecting: false });
    expect(rig.requestsOf("updateCall")[0][1]).toMatchObject({ status: "COMPLETED", transcript: [{ text: "something said", isFinal: true }] });
    hanging.resolve({ id: "late", started_at: new Date().toISOString() });
    await again;
    expect(state()).toMatchObject({ isRecording: false, connectionLost: false, isConnecting: false });
  });

  it("outside the connection-lost state does nothing", async () => {
    await rig.startCall();
    await rig.controller.reconnect();
    expect(commands().filter((command) => command === "start_call")).toHaveLength(1);
  });
});

describe("ending the call", () => {
  it("saves the finals that arrive while the core stops, then analyses and opens the call", async () => {
    await rig.startCall();
    rig.segment("a", "partial words", { is_final: false });
    rig.host.handle("stop_call", () => {
      rig.segment("b", "last words");
      rig.emit({ type: "stopped" });
      return { duration_secs: 42.25 };
    });
    await rig.controller.stopRecording();
    const [id, body] = rig.requestsOf("updateCall")[0] as [string, Record<string, unknown>];
    expect(id).toBe("call-1");
    expect(body).toMatchObject({
      duration: 42.25,
      status: "PROCESSING",
      transcript: [{ text: "partial words", isFinal: true }, { text: "last words", isFinal: true }],
    });
    expect(rig.requestsOf("analyzeCall")).toHaveLength(1);
    expect(rig.callbacks.onCallComplete).toHaveBeenCalledWith("call-1");
  });

  it.each([
    { name: "the stream already died", stop: () => { throw "Recording not started"; } },
    { name: "the core reports no talk time", stop: () => ({ duration_secs: null }) },
  ])("saves with the UI clock when $name", async ({ stop }) => {
    await rig.startCall();
    rig.segment("a", "words");
    await vi.advanceTimersByTimeAsync(7_000);
    rig.host.handle("stop_call", stop);
    await rig.controller.stopRecording();
    expect(rig.requestsOf("updateCall")[0][1]).toMatchObject({ duration: 7, status: "PROCESSING" });
    expect(rig.callbacks.onCallComplete).toHaveBeenCalledWith("call-1");
  });

  it.each([
    { name: "fails", analysis: () => Promise.reject(new Error("boom")), wait: 0 },
    { name: "takes longer than 90 s", analysis: () => new Promise(() => undefined), wait: 90_000 },
  ])("marks the call COMPLETED and still opens it when the analysis $name", async ({ analysis, wait }) => {
    rig.answer("analyzeCall", analysis);
    await rig.startCall();
    rig.segment("a", "words");
    const ending = rig.controller.stopRecording();
    await vi.advanceTimersByTimeAsync(wait);
    await ending;
    expect(rig.requestsOf("updateCall").map((args) => (args[1] as { status: string }).status)).toEqual(["PROCESSING", "COMPLETED"]);
    expect(rig.callbacks.onCallComplete).toHaveBeenCalledWith("call-1");
  });

  it.each([
    { name: "End Call", end: (r: ControllerRig) => r.controller.stopRecording(), opens: true },
    { name: "Save Progress", end: (r: ControllerRig) => r.controller.endCallWithoutAnalysis(), opens: false },
  ])("keeps the transcript when the save of $name fails, and Retry only saves", async ({ end, opens }) => {
    await rig.startCall();
    rig.segment("a", "precious words");
    rig.answer("updateCall", () => Promise.reject(new Error("The server is unavailable. Try again in a moment.")));
    await end(rig).catch(() => undefined);
    expect(state()).toMatchObject({
      isRecording: false,
      isAnalyzing: false,
      error: { message: "The server is unavailable. Try again in a moment." },
      transcript: [{ text: "precious words" }],
      unsavedCall: { callId: "call-1", entries: 1 },
    });
    await expect(rig.controller.startRecording()).rejects.toThrow(UNSAVED_CALL_MESSAGE);

    rig.answer("updateCall", () => ({}));
    await rig.controller.retrySave();
    const retried = rig.requestsOf("updateCall").at(-1)!;
    expect(retried[1]).toMatchObject({ status: "COMPLETED", transcript: [{ text: "precious words" }] });
    expect(rig.requestsOf("analyzeCall")).toHaveLength(0);
    expect(state()).toMatchObject({ unsavedCall: null, error: null });
    expect(rig.callbacks.onCallComplete).toHaveBeenCalledTimes(opens ? 1 : 0);
  });

  it("saves what was captured, once, when the page goes away mid-call", async () => {
    await rig.startCall();
    rig.segment("a", "said before closing", { is_final: false });
    await vi.advanceTimersByTimeAsync(9_000);
    rig.controller.saveOnExit();
    rig.controller.saveOnExit();
    await vi.advanceTimersByTimeAsync(0);
    expect(rig.requestsOf("saveOnExit")).toEqual([["call-1", expect.objectContaining({ status: "COMPLETED", duration: 9, transcript: [expect.objectContaining({ isFinal: true })] })]]);
    expect(commands().filter((command) => command === "stop_call")).toHaveLength(2);
  });

  it("with Save Progress and no transcript closes the record with nothing in it", async () => {
    await rig.startCall();
    await rig.controller.endCallWithoutAnalysis();
    expect(rig.requestsOf("updateCall")).toEqual([["call-1", expect.objectContaining({ status: "COMPLETED", transcript: [] })]]);
    expect(state()).toMatchObject({ isRecording: false });
  });
});

describe("goals and action items", () => {
  it("takes default goals only into an empty list, and keeps the first completion time", async () => {
    rig.controller.applyUserSettings({ defaultGoals: ["A", "B"], aiPreferences: {} as never, productContext: { company: "Acme", product: "Rockets" } });
    expect(state().goals.map((goal) => goal.id)).toEqual(["default-1772445600000-0", "default-1772445600000-1"]);
    rig.controller.applyUserSettings({ defaultGoals: ["C"], aiPreferences: {} as never });
    expect(state().goals.map((goal) => goal.content)).toEqual(["A", "B"]);
    expect(state().productContext).toEqual({ company: "Acme", product: "Rockets" });

    rig.controller.toggleGoal(state().goals[0].id);
    const first = state().goals[0].completedAt;
    vi.advanceTimersByTime(5_000);
    rig.answer("requestCoaching", () => ({ coaching: { message: "ok", achievedGoals: [0] } }));
    await rig.startCall();
    await speak(3);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(state().goals[0]).toMatchObject({ completed: true, completedAt: first });
  });

  it("gives items added in the same millisecond ids of their own", () => {
    rig.controller.addActionItem("one");
    rig.controller.addActionItem("two");
    const [one] = state().actionItems;
    rig.controller.toggleActionItem(one.id);
    expect(state().actionItems.map((item) => item.completed)).toEqual([true, false]);
  });
});
