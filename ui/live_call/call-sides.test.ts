import { afterEach, describe, expect, it, vi } from "vitest";
import type { SpeakerMapping } from "../api/call-types";
import type { TranscriptSegment } from "../shell/call-commands";
import { mappingsWithSides, SIDE_MAPPINGS } from "./call-sides";
import { startControllerRig, type ControllerRig } from "./testing/controller-rig";

const line: TranscriptSegment = { id: "c_1", text: "hi", speaker: "spk_0", is_final: true, confidence: 1, start_time: 0, end_time: 1 };
const identified: SpeakerMapping[] = [{ speakerId: "spk_0", label: "You", isUser: true }];

describe("naming the sides of the call", () => {
  it.each([
    ["a line without a side changes nothing", line, [], null],
    ["the first side-labelled line names both sides", { ...line, side: "prospect" as const }, [], SIDE_MAPPINGS],
    ["later lines keep the names as they are", { ...line, side: "you" as const }, [...SIDE_MAPPINGS], null],
    ["names made before are kept, the sides added", { ...line, side: "you" as const }, identified, [...identified, ...SIDE_MAPPINGS]],
  ])("%s", (_case, segment, current, expected) => {
    expect(mappingsWithSides(segment, current)).toEqual(expected);
  });
});

describe("a live call that hears both sides", () => {
  let rig: ControllerRig;
  const state = () => rig.controller.getState();
  const startArgs = () => rig.host.calls.filter((call) => call.command === "start_call").map((call) => call.args);

  function start(otherSide?: () => boolean) {
    for (const level of ["log", "warn", "error"] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
    rig = startControllerRig(otherSide ? { otherSide } : {});
  }
  afterEach(() => {
    rig.close();
    vi.restoreAllMocks();
  });

  it.each([
    ["on", () => true, true],
    ["off", () => false, false],
  ])("asks the core for the other side with the setting %s, and keeps that choice across a reconnect", async (_case, choice, expected) => {
    let setting = choice();
    start(() => setting);
    await rig.startCall();
    setting = !setting;
    rig.emit({ type: "error", message: "Stream read failed" });
    rig.emit({ type: "stopped" });
    await rig.controller.reconnect();
    expect(startArgs().map((args) => args?.otherSide)).toEqual([expected, expected]);
  });

  it("leaves the argument out when nobody chose (practice and older callers)", async () => {
    start();
    await rig.startCall();
    expect(startArgs()[0]).not.toHaveProperty("otherSide");
  });

  it("files each line under its side, names the sides once, counts talk time per side and never asks the AI who is who", async () => {
    start(() => true);
    rig.answer("identifySpeakers", () => ({ result: { mappings: [{ speakerId: "you", role: "buyer" }] } }));
    await rig.startCall();
    rig.segment("a", "so tell me about your", { is_final: false, side: "you" });
    // The partial turns out to be the prospect's once more words arrived: the final's side counts.
    rig.segment("a", "so tell me about your pricing", { side: "prospect" });
    rig.segment("b", "we start at ten dollars", { side: "you" });
    rig.segment("c", "that sounds fair", { side: "prospect" });
    rig.segment("d", "great", { side: "you" });
    rig.segment("e", "send it over", { side: "prospect" });
    await vi.advanceTimersByTimeAsync(60_000);

    expect(state().transcript.map((entry) => [entry.speaker, entry.isFinal])).toEqual([
      ["prospect", true],
      ["you", true],
      ["prospect", true],
      ["you", true],
      ["prospect", true],
    ]);
    expect(state().speakerMappings).toEqual(SIDE_MAPPINGS);
    expect(state().transcript.map((entry) => rig.controller.getSpeakerLabel(entry.speaker))).toEqual(["Prospect", "You", "Prospect", "You", "Prospect"]);
    // 6 of 18 words are the seller's.
    expect(state().userTalkPercentage).toBe(33);
    expect(rig.requestsOf("identifySpeakers")).toHaveLength(0);
    expect(rig.requestsOf("requestCoaching")[0][0]).toMatchObject({ speakerMappings: SIDE_MAPPINGS, talkTimePercentage: 33 });
  });

  it("keeps levels and device changes out of the call's state, and starts each call with none", async () => {
    start(() => true);
    await rig.startCall();
    const before = state();
    rig.emit({ type: "other_side", state: "on", device: "Speakers" });
    rig.emit({ type: "sides", you: 0.5, prospect: 0.25 });
    expect(state()).toBe(before);
    expect(rig.controller.sides.get()).toEqual({ levels: { you: 0.5, prospect: 0.25 }, otherSide: { state: "on", device: "Speakers" }, noticeDismissed: false });

    // The output vanishes: its meter goes with it and the notice stays until put away.
    rig.emit({ type: "other_side", state: "lost", device: null });
    expect(rig.controller.sides.get()).toMatchObject({ levels: { you: 0.5, prospect: null }, otherSide: { state: "lost" }, noticeDismissed: false });
    rig.controller.sides.dismissNotice();
    expect(rig.controller.sides.get().noticeDismissed).toBe(true);
    // A new output brings a new notice.
    rig.emit({ type: "other_side", state: "switched", device: "Headset" });
    expect(rig.controller.sides.get()).toMatchObject({ otherSide: { state: "switched", device: "Headset" }, noticeDismissed: false });

    await rig.controller.endCallWithoutAnalysis();
    await rig.startCall();
    expect(rig.controller.sides.get()).toEqual({ levels: null, otherSide: null, noticeDismissed: false });
  });

  it("tells its listeners of new levels only when they changed", async () => {
    start(() => true);
    await rig.startCall();
    const listener = vi.fn();
    rig.controller.sides.subscribe(listener);
    for (const levels of [{ you: 0, prospect: 0 }, { you: 0, prospect: 0 }, { you: 0.3, prospect: 0 }]) rig.emit({ type: "sides", ...levels });
    expect(listener).toHaveBeenCalledTimes(2);
  });
});
