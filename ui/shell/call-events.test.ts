import { describe, expect, it } from "vitest";
import { parseCallEvent } from "./call-commands";

const segment = { id: "c_1", text: "hello", speaker: "spk_0", is_final: true, confidence: 0.9, start_time: 1, end_time: 2 };

describe("the core's words about the other side, as call events", () => {
  it.each([
    ["levels of both sides", { type: "sides", you: 0.4, prospect: 0.1 }, { type: "sides", you: 0.4, prospect: 0.1 }],
    ["the other side not captured", { type: "sides", you: 0.2, prospect: null }, { type: "sides", you: 0.2, prospect: null }],
    ["levels out of range, drawn at the edge", { type: "sides", you: 7, prospect: -1 }, { type: "sides", you: 1, prospect: 0 }],
    ["a level that is not a number", { type: "sides", you: "loud" }, { type: "sides", you: 0, prospect: null }],
    ["the other side heard", { type: "other_side", state: "on", device: "Speakers" }, { type: "other_side", state: "on", device: "Speakers" }],
    ["a lost output without a name", { type: "other_side", state: "lost", device: "" }, { type: "other_side", state: "lost", device: null }],
    ["an other-side state we do not know", { type: "other_side", state: "exploded", device: null }, null],
    ["a line of the prospect", { type: "transcript", segment: { ...segment, side: "prospect" } }, { type: "transcript", segment: { ...segment, side: "prospect" } }],
    ["a side we do not know, left out", { type: "transcript", segment: { ...segment, side: "them" } }, { type: "transcript", segment }],
    ["an event type we do not know", { type: "volume_knob", value: 3 }, null],
  ])("reads %s", (_case, payload, expected) => {
    expect(parseCallEvent(payload)).toEqual(expected);
  });
});
