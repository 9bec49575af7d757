import { describe, expect, it } from "vitest";
import { analyzeCall, mergeActionItems } from "./call-analysis.js";
import { instructionItems } from "./custom-output.js";
import type { CallRecord } from "../domain/call-record.js";

const call = (lines: string[], extra: Partial<CallRecord> = {}): CallRecord => ({
  id: "c1",
  title: "Acme",
  status: "PROCESSING",
  startedAt: "2026-01-01T00:00:00.000Z",
  duration: 600,
  goals: [],
  actionItems: [],
  insights: [],
  summary: null,
  transcript: lines.map((text, i) => ({ text, speaker: `spk_${i % 2}`, timestamp: i * 10_000 })),
  ...extra,
});
const options = { language: "en" as const, advancedMode: null, productContext: null, now: 1000 };

describe("analyzeCall", () => {
  it("scores deal health from the buyer's signals and objections and the goals", () => {
    // One speaker: every line counts as the buyer's.
    const health = (lines: string[], extra?: Partial<CallRecord>) =>
      analyzeCall(call([], { transcript: lines.map((text) => ({ text, speaker: "spk_1" })), ...extra }), options).changes.dealHealth;
    const neutral = health(["Hello", "Hi"]);
    expect(health(["How much is it?", "Sounds good", "Let's get started"])).toBeGreaterThan(neutral);
    expect(health(["Too expensive", "Not sure", "Maybe later"])).toBeLessThan(neutral);
    expect(health(["Hello", "Hi"], { goals: [{ id: "g", content: "x", completed: true }] })).toBeGreaterThan(neutral);
    expect(health([])).toBe(50);
  });

  it("summarises an empty call honestly", () => {
    const { summary, changes } = analyzeCall(call([]), options);
    expect(summary.overview).toMatch(/No transcript was captured/);
    expect(summary.actionItems).toEqual([]);
    expect(changes.status).toBe("COMPLETED");
  });

  it("proposes action items from next steps, objections and open goals", () => {
    const { summary } = analyzeCall(
      call(["Can you send over the proposal?", "It's too expensive"], { goals: [{ id: "g", content: "Identify decision makers", completed: false }] }),
      options,
    );
    expect(summary.actionItems).toEqual([
      'Follow up on: "Can you send over the proposal?"',
      'Send material that answers the objection: "It\'s too expensive"',
      "Close the open goal: Identify decision makers",
    ]);
  });

  it("asks for a next step when none was discussed", () => {
    expect(analyzeCall(call(["Hello", "Bye"]), options).summary.actionItems).toEqual(["Schedule a next step with the prospect"]);
  });

  it("writes the follow-up e-mail with topics and next steps", () => {
    const { summary } = analyzeCall(call(["How much is it?"]), options);
    expect(summary.followUpEmail.split("\n").slice(0, 5)).toEqual(["Subject: Follow up — Acme", "", "Hi,", "", expect.stringMatching(/^Thanks/)]);
    expect(summary.followUpEmail).toContain("Next steps:\n• Schedule a next step with the prospect");
  });

  it("adds the custom output and role only in advanced mode", () => {
    const advanced = { enabled: true, agentRole: " ", outputInstructions: "Provide: budget, start date" };
    const { summary } = analyzeCall(call(["Our budget is 10k"]), { ...options, advancedMode: advanced });
    expect(summary.agentRole).toBe("Custom Assistant");
    expect(summary.customOutput).toBe('1. budget: "Our budget is 10k"\n2. start date: Not discussed in this call');
    expect(analyzeCall(call(["x"]), { ...options, advancedMode: { ...advanced, enabled: false } }).summary.customOutput).toBeUndefined();
  });
});

describe("talk time", () => {
  it("stores the seller's share of the words as a talk_time insight", () => {
    const lines = [
      { text: "our platform saves hours, let me show you how it works", speaker: "spk_0" },
      { text: "ok sure", speaker: "spk_1" },
    ];
    const { changes } = analyzeCall(call([], { transcript: lines }), options);
    expect(changes.insights.filter((i) => i.type === "talk_time")).toEqual([
      { type: "talk_time", content: "You talked 85% of the time", value: 85, speakerId: "spk_0" },
    ]);
    expect(analyzeCall(call([]), options).changes.insights).toEqual([]);
  });

  it("takes the side the app heard as the user's as the seller, whatever the words say", () => {
    // The prospect does the pitching here: a guess from the words would make them the seller.
    const lines = [
      { text: "ok sure", speaker: "you" },
      { text: "our platform saves hours, let me show you how it works", speaker: "prospect" },
    ];
    const talk = analyzeCall(call([], { transcript: lines }), options).changes.insights.filter((i) => i.type === "talk_time");
    expect(talk).toEqual([{ type: "talk_time", content: "You talked 15% of the time", value: 15, speakerId: "you" }]);
  });
});

describe("instructionItems", () => {
  it.each([
    ["After the call, provide:\n\n1. Job Title\n2. Salary (range)", ["Job Title", "Salary (range)"]],
    ["- Issue\n* Severity\n• Status", ["Issue", "Severity", "Status"]],
    ["After the call, provide: job description, hourly rate, timezone...", ["job description", "hourly rate", "timezone.."]],
    ["", []],
  ])("reads %j", (text, items) => {
    expect(instructionItems(text)).toEqual(items);
  });
});

describe("mergeActionItems", () => {
  it("keeps manual and completed items, replaces open suggestions and skips duplicates", () => {
    const existing = [
      { id: "action-1", content: "Call back", source: "manual", completed: false, createdAt: 1 },
      { id: "ai-1-0", content: "Old suggestion", source: "ai_suggested", completed: false, createdAt: 1 },
      { id: "ai-1-1", content: "Done suggestion", source: "ai_suggested", completed: true, createdAt: 1 },
    ];
    expect(mergeActionItems(existing, ["call back", "New one"], 5)).toEqual([
      existing[0],
      existing[2],
      { id: "ai-5-0", content: "New one", source: "ai_suggested", completed: false, createdAt: 5 },
    ]);
  });
});
