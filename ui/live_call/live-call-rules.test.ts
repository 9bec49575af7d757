import { describe, expect, it } from "vitest";
import { lastFinals } from "./assistant-schedules";
import { alertIdMaker, alertsForText, keepNewest, type SignalAlert } from "./keyword-alerts";
import { mappingsFromRoles, speakerLabel } from "./speaker-labels";
import { objectionText, readCoaching, readInsight, readPrepBrief, readSpeakerRoles } from "./server-answers";

describe("keyword alerts", () => {
  it.each([
    ["How much would this cost if we need approval from finance?", ["Pricing interest detected", "Decision maker reference"]],
    ["I'm not sure about the timeline", ["Ready to move forward", "Hesitation detected"]],
    ["The cost compared to a competitor", ["Pricing interest detected", "Competitor mentioned"]],
    ["This looks costly", ["Pricing interest detected"]],
    ["We can't afford it", ["Budget objection"]],
    ["Sounds good, let's get started", ["Positive sentiment detected"]],
    ["Let me check with my boss", ["Decision maker reference"]],
    ["Nice weather today", []],
  ])("%s", (text, messages) => {
    expect(alertsForText(text).map((alert) => alert.message)).toEqual(messages);
  });

  it("quotes the first 60 characters in their own case", () => {
    const text = "PRICING " + "x".repeat(100);
    expect(alertsForText(text)[0]).toEqual({ type: "buying_signal", message: "Pricing interest detected", quote: text.slice(0, 60) });
  });

  it("keeps the newest three and gives unique ids within one millisecond", () => {
    const nextId = alertIdMaker(() => 1000);
    const alerts: SignalAlert[] = ["a", "b", "c", "d"].map((message) => ({ id: nextId(), type: "objection", message, quote: "" }));
    expect(new Set(alerts.map((alert) => alert.id)).size).toBe(4);
    expect(keepNewest(alerts.slice(0, 3), alerts.slice(3)).map((alert) => alert.message)).toEqual(["b", "c", "d"]);
  });
});

describe("speaker labels", () => {
  const mappings = mappingsFromRoles([{ speakerId: "spk_0", role: "seller" }, { speakerId: "spk_1", role: "buyer" }, { speakerId: "x", role: "observer" }]);
  it.each([
    [[], "spk_0", "Speaker 1"],
    [[], "spk_12", "Speaker 13"],
    [[], "guest", "Speaker guest"],
    [mappings, "spk_0", "You"],
    [mappings, "spk_1", "Prospect"],
    [mappings, "x", "Speaker x"],
    [[{ speakerId: "spk_3", label: "", isUser: false }], "spk_3", "Speaker 4"],
  ])("%#: %s reads %s", (given, id, label) => {
    expect(speakerLabel(given, id)).toBe(label);
  });
});

describe("AI answers", () => {
  it.each([
    [null, null],
    [{ coaching: { message: 42 } }, null],
    [{ coaching: { message: "" } }, null],
    [
      { coaching: { message: "Go", callHealth: 250, momentum: "sideways", achievedGoals: [0, 1.5, -2, "3", 4], suggestedQuestion: 7 } },
      { message: "Go", callHealth: 100, momentum: "sideways", achievedGoals: [0, 4] },
    ],
    [{ coaching: { message: "x".repeat(5000), callHealth: Number.NaN } }, { message: "x".repeat(2000) }],
  ])("coaching %#", (answer, expected) => {
    expect(readCoaching(answer)).toEqual(expected);
  });

  it.each([
    [{ insight: null }, null],
    [{ insight: { type: "buying_signal" } }, null],
    [{ insight: { content: "<b>Wow</b>", confidence: 9 } }, { type: "insight", content: "<b>Wow</b>", suggestion: "", triggerQuote: "", confidence: 1 }],
  ])("insight %#", (answer, expected) => {
    expect(readInsight(answer)).toEqual(expected);
  });

  it.each([
    [{ result: null }, []],
    [{ result: { mappings: "spk_0" } }, []],
    [{ result: { mappings: [{ speakerId: "spk_0", role: "seller" }, { speakerId: 3 }, { speakerId: "spk_0", role: "buyer" }, { speakerId: "spk_1" }] } }, [{ speakerId: "spk_0", role: "seller" }, { speakerId: "spk_1", role: "" }]],
  ])("speaker roles %#", (answer, expected) => {
    expect(readSpeakerRoles(answer)).toEqual(expected);
  });

  it("reads a prep brief, objections as texts or records", () => {
    const brief = readPrepBrief({ brief: { keyPoints: ["a", 3], objectionsToPrepare: ["Price", { objection: "Timing" }, { other: 1 }, 5], reminders: null } });
    expect(brief).toEqual({ keyPoints: ["a"], objectionsToPrepare: ["Price", { objection: "Timing" }, '{"other":1}'], reminders: [] });
    expect(brief!.objectionsToPrepare.map(objectionText)).toEqual(["Price", "Timing", '{"other":1}']);
    expect(readPrepBrief({ brief: "none" })).toBeNull();
  });
});

describe("the recent finals an insight is asked about", () => {
  const line = (text: string) => ({ id: text, text: text.replace("~", ""), speaker: "spk_0", isFinal: !text.endsWith("~"), confidence: 1, timestamp: 0 });
  it.each([
    ["the last ones in order, interim lines left out", ["a", "b", "c~", "d", "e~"], 2, ["b", "d"]],
    ["all there are when there are fewer", ["a~", "b"], 5, ["b"]],
    ["none from an empty transcript", [], 3, []],
  ])("%s", (_case, texts, count, expected) => {
    expect(lastFinals(texts.map(line), count).map((entry) => entry.text)).toEqual(expected);
  });
});
