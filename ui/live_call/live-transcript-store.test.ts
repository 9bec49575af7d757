// The live transcript grows in one list over a long call: interim results replace their own
// line, finals append, a correction changes only its line. What is saved, and the talk
// figures, must be what they were when every result made a new list.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TranscriptSegment } from "../shell/call-commands";
import { speakerLabel } from "./speaker-labels";
import { SpeakerTally } from "./speaker-tally";
import { startControllerRig, type ControllerRig } from "./testing/controller-rig";

let rig: ControllerRig;
const state = () => rig.controller.getState();

beforeEach(() => {
  for (const level of ["log", "warn", "error"] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
  rig = startControllerRig();
});
afterEach(() => {
  rig.close();
  vi.restoreAllMocks();
});

// [utterance, text, speaker, final, start second]
const RESULTS: Array<[string, string, string, boolean, number]> = [
  ["a", "hello", "spk_0", false, 1],
  ["a", "hello there", "spk_0", false, 1],
  ["a", "hello there how are you", "spk_0", true, 1],
  ["b", "we", "spk_1", false, 4],
  ["b", "we are looking at pricing", "spk_1", true, 4],
  ["a", "hello there, how are you?", "spk_0", true, 1], // the engine corrects an earlier line
  ["c", "what does it", "spk_1", true, 9],
  ["d", "let me", "spk_0", false, 12], // still spoken when the call ends
];

const SAVED = [
  { id: "a", text: "hello there, how are you?", speaker: "spk_0", isFinal: true, confidence: 0.9, timestamp: 1000 },
  { id: "b", text: "we are looking at pricing", speaker: "spk_1", isFinal: true, confidence: 0.9, timestamp: 4000 },
  { id: "c", text: "what does it", speaker: "spk_1", isFinal: true, confidence: 0.9, timestamp: 9000 },
  { id: "d", text: "let me", speaker: "spk_0", isFinal: true, confidence: 0.9, timestamp: 12000 },
];

function say([rid, text, speaker, isFinal, start]: (typeof RESULTS)[number]) {
  const options: Partial<TranscriptSegment> = { speaker, is_final: isFinal, start_time: start, end_time: start + 1 };
  rig.segment(rid, text, options);
}

describe("the live transcript over a call", () => {
  it("grows one list, moving its version on every result", async () => {
    await rig.startCall();
    const list = state().transcript;
    const versions = RESULTS.map((result) => {
      say(result);
      expect(state().transcript).toBe(list);
      return state().transcriptVersion;
    });
    expect(new Set(versions).size).toBe(RESULTS.length);
    expect(list.map((entry) => [entry.text, entry.isFinal])).toEqual([
      ["hello there, how are you?", true],
      ["we are looking at pricing", true],
      ["what does it", true],
      ["let me", false],
    ]);
  });

  it("keeps the talk figures equal to a count of the transcript from scratch", async () => {
    await rig.startCall();
    RESULTS.forEach(say);
    const recount = new SpeakerTally();
    state().transcript.forEach((entry) => recount.apply(entry));
    expect(state().speakers).toEqual(["spk_0", "spk_1"]);
    expect(state().speakerStats).toEqual(recount.stats((key) => speakerLabel(state().speakerMappings, key)));
  });

  it("saves the transcript every line final, in order of first arrival", async () => {
    await rig.startCall();
    RESULTS.forEach(say);
    await rig.controller.endCallWithoutAnalysis();
    const [, body] = rig.requestsOf("updateCall")[0] as [string, { transcript: unknown[] }];
    const coreId = `${rig.coreCallId}_`;
    expect(body.transcript).toEqual(SAVED.map((entry) => ({ ...entry, id: coreId + entry.id })));
  });
});
