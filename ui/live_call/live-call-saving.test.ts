// The live call's start and end as the user can break them: leaving mid-start, pressing twice,
// a service that hangs, a save that fails, and what reaches the journal and the restart hold.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, startControllerRig, type ControllerRig } from "./testing/controller-rig";
import { END_REQUEST_TIMEOUT_MS, START_STEP_TIMEOUT_MS, endTimeoutMessage, startTimeoutMessage } from "./live-call-controller";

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

const session = { websocketUrl: "wss://speech.test/s", provider: "aws", languageCode: "en-US" };

describe("closing the screen during each step of the start", () => {
  // Each row holds one step back, closes the screen there, then lets the step answer.
  it.each([
    ["stopping a leftover call", "stop_call", true],
    ["getting the streaming session", "requestSession", false],
    ["creating the record", "createCall", false],
    ["starting the core's stream", "start_call", true],
  ] as const)("while %s leaves no core call running and no record recording", async (_, step, isCommand) => {
    const held = deferred<unknown>();
    let running = false;
    if (isCommand && step === "stop_call") rig.host.handle("stop_call", () => held.promise.then(() => ((running = false), { duration_secs: 0 })));
    else rig.host.handle("stop_call", () => ((running = false), { duration_secs: 0 }));
    if (step === "start_call") rig.host.handle("start_call", () => held.promise.then(() => ((running = true), { id: "core-late", started_at: new Date().toISOString() })));
    else rig.host.handle("start_call", () => ((running = true), { id: "core-x", started_at: new Date().toISOString() }));
    if (step === "requestSession") rig.answer("requestSession", () => held.promise.then(() => session));
    if (step === "createCall") rig.answer("createCall", () => held.promise.then(() => ({ call: { id: "call-1" } })));

    const starting = rig.controller.startRecording();
    await vi.advanceTimersByTimeAsync(0);
    rig.controller.dispose();
    held.resolve(undefined);
    await starting;
    await vi.advanceTimersByTimeAsync(0);

    expect(running).toBe(false);
    const made = rig.requestsOf("createCall").length > 0;
    // A record made at all is closed, never left recording.
    expect(rig.requestsOf("updateCall")).toEqual(made ? [["call-1", expect.objectContaining({ status: "COMPLETED" })]] : []);
    // The restart is never left held by a call that is gone.
    expect(rig.journalLog.filter((line) => line.startsWith("hold")).at(-1)).not.toBe("hold true");
  });
});

describe("a start that fails", () => {
  it("after the record was made closes the record and keeps the Start button working", async () => {
    rig.host.handle("start_call", () => {
      throw "Audio error: no such device";
    });
    await expect(rig.controller.startRecording()).rejects.toThrow("Audio error: no such device");
    await vi.advanceTimersByTimeAsync(0);
    expect(rig.requestsOf("updateCall")).toEqual([["call-1", expect.objectContaining({ status: "COMPLETED", transcript: [] })]]);
    expect(state()).toMatchObject({ isRecording: false, isStarting: false, callId: null });
  });

  it("gives up on a step that hangs, with a clear error, and a later press starts afresh", async () => {
    rig.answer("requestSession", () => new Promise(() => undefined));
    const starting = rig.controller.startRecording().catch((error: Error) => error.message);
    await vi.advanceTimersByTimeAsync(START_STEP_TIMEOUT_MS);
    expect(await starting).toBe(startTimeoutMessage());
    expect(state()).toMatchObject({ isStarting: false, error: { message: startTimeoutMessage() } });
    rig.answer("requestSession", () => session);
    await rig.startCall();
    expect(state().isRecording).toBe(true);
  });
});

describe("ending the call", () => {
  async function talk() {
    await rig.startCall();
    rig.segment("a", "hello there");
    rig.segment("b", "tell me about the budget");
  }

  it.each([
    ["End Call twice", () => [rig.controller.stopRecording(), rig.controller.stopRecording()]],
    ["End Call during Save Progress", () => [rig.controller.endCallWithoutAnalysis(), rig.controller.stopRecording()]],
    ["Save Progress during End Call", () => [rig.controller.stopRecording(), rig.controller.endCallWithoutAnalysis()]],
  ])("%s is one end: one stop, one save", async (_, press) => {
    await talk();
    const save = deferred<unknown>();
    rig.answer("updateCall", () => save.promise);
    const presses = press();
    await vi.advanceTimersByTimeAsync(0);
    expect(state().isEnding).toBe(true);
    save.resolve({ call: { id: "call-1" } });
    await Promise.all(presses.map((pressed) => pressed.catch(() => undefined)));
    expect(commands().filter((command) => command === "stop_call")).toHaveLength(2); // the one before the start, and the end's
    expect(rig.requestsOf("updateCall")).toHaveLength(1);
    expect(state()).toMatchObject({ isEnding: false, unsavedCall: null });
  });

  it.each([
    ["the save", "updateCall"],
    ["the core's stop", "stop_call"],
  ])("gives up when %s hangs: a clear error, the transcript kept for Retry", async (_, hanging) => {
    await talk();
    if (hanging === "updateCall") rig.answer("updateCall", () => new Promise(() => undefined));
    else rig.host.handle("stop_call", () => new Promise(() => undefined));
    const ending = rig.controller.stopRecording().catch((error: Error) => error.message);
    await vi.advanceTimersByTimeAsync(END_REQUEST_TIMEOUT_MS);
    expect(await ending).toBe(endTimeoutMessage());
    expect(state()).toMatchObject({ isAnalyzing: false, isEnding: false, unsavedCall: { callId: "call-1", entries: 2 } });
    expect(state().transcript.map((entry) => entry.text)).toEqual(["hello there", "tell me about the budget"]);
    expect(rig.journalLog).not.toContain("saved call-1");

    rig.answer("updateCall", () => ({ call: { id: "call-1" } }));
    await rig.controller.retrySave();
    expect(rig.requestsOf("updateCall").at(-1)?.[1]).toMatchObject({ status: "COMPLETED", transcript: [{ text: "hello there" }, { text: "tell me about the budget" }] });
    expect(rig.journalLog.slice(-2)).toEqual(["saved call-1", "hold false"]);
  });
});

describe("the journal and the restart hold", () => {
  it("journals the stream under the record's id with each stream's offset, and the page's notes", async () => {
    rig.controller.addGoal("Book a demo");
    await rig.startCall();
    expect(rig.host.calls.find((call) => call.command === "start_call")?.args?.journal).toEqual({ account: "user-1", key: "call-1", offsetSecs: 0, language: "en-US", kind: "call" });
    rig.controller.addActionItem("Send the deck");
    await vi.advanceTimersByTimeAsync(5_000);
    rig.emit({ type: "error", message: "Stream read failed" });
    rig.emit({ type: "stopped" });
    await rig.controller.reconnect();
    const starts = rig.host.calls.filter((call) => call.command === "start_call");
    expect((starts[1].args?.journal as { offsetSecs: number }).offsetSecs).toBe(5);
    expect(rig.notes.get("call-1")).toMatchObject({ goals: [{ content: "Book a demo" }], actionItems: [{ content: "Send the deck" }] });
  });

  it("holds the restart from Start until the server has the call, then drops the journal", async () => {
    await rig.startCall();
    rig.segment("a", "hello there");
    expect(rig.journalLog.filter((line) => !line.startsWith("note"))).toEqual(["hold true"]);
    await rig.controller.stopRecording();
    expect(rig.journalLog.filter((line) => !line.startsWith("note"))).toEqual(["hold true", "saved call-1", "hold false"]);
  });

  it("shows a journal that cannot be written while the call goes on", async () => {
    await rig.startCall();
    rig.emit({ type: "journal_error", message: "No space left on device" });
    expect(state()).toMatchObject({ journalError: "No space left on device", isRecording: true });
  });

  it("saves the whole call before the app quits, however long, and drops its journal", async () => {
    await rig.startCall();
    for (let index = 0; index < 400; index++) rig.segment(`r${index}`, `line ${index} ${"words ".repeat(30)}`);
    await rig.controller.saveBeforeQuit();
    const [id, body] = rig.requestsOf("updateCall")[0] as [string, { transcript: unknown[]; status: string }];
    expect(id).toBe("call-1");
    expect(body.status).toBe("COMPLETED");
    expect(body.transcript).toHaveLength(400);
    expect(rig.journalLog).toContain("saved call-1");
    expect(commands().filter((command) => command === "stop_call")).toHaveLength(2);
  });
});
