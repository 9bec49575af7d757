// The rules agree with themselves: the same call scores the same live and after it, and only
// what the buyer says counts as a buying signal or an objection.
import { describe, expect, it } from "vitest";
import { analyzeCall } from "./call-analysis.js";
import { coachCall } from "./coaching.js";
import type { CallRecord } from "../domain/call-record.js";
import type { TranscriptLine } from "../domain/transcript.js";

const seller = (text: string): TranscriptLine => ({ speaker: "spk_0", text });
const buyer = (text: string): TranscriptLine => ({ speaker: "spk_1", text });
const productContext = { company: "Zub", product: "call coach" };

function analysisHealth(transcript: TranscriptLine[], goals: string[]) {
  const call = {
    id: "c",
    title: "t",
    status: "PROCESSING",
    startedAt: "2026-01-01T00:00:00.000Z",
    goals: goals.map((content, i) => ({ id: `g${i}`, content, completed: false })),
    actionItems: [],
    insights: [],
    summary: null,
    transcript,
  } as CallRecord;
  const { changes } = analyzeCall(call, { language: "en", advancedMode: null, productContext, now: 0 });
  const talk = changes.insights.find((i) => i.type === "talk_time") as { value: number } | undefined;
  return { health: changes.dealHealth, talk: talk?.value };
}

function coachingHealth(transcript: TranscriptLine[], goals: string[], talk: number) {
  return coachCall({
    transcript,
    speakerMappings: [{ speakerId: "spk_0", isUser: true }],
    goals,
    productContext,
    talkTimePercentage: talk,
    durationSeconds: 60,
    language: "en",
  }).callHealth;
}

describe("deal health", () => {
  it.each([
    ["buying signals", [seller("Zub helps teams like yours, let me show you"), buyer("How much is it? Sounds good, when can we start?")], []],
    ["objections", [seller("Our platform coaches every call"), buyer("That is too expensive"), buyer("Not sure, maybe later")], []],
    ["a seller doing the talking", [seller("Zub is a call coach that listens to every call and tells you what to say next, live"), buyer("Okay")], []],
    ["goals partly reached", [seller("Zub coaches calls. What budget do you have?"), buyer("Our budget is small")], ["Qualify budget", "Meet the board"]],
  ])("is the same live and after the call with %s", (_name, transcript, goals) => {
    const after = analysisHealth(transcript, goals);
    expect(after.talk).toBeDefined();
    expect(coachingHealth(transcript, goals, after.talk!)).toBe(after.health);
  });

  // The seller talks most in each (the same talk balance), so only signals could move the score.
  const quiet = [seller("Zub coaches calls"), buyer("Okay")];
  it.each([
    ["buying signals", [seller("Zub coaches calls. Sounds good? Let's get started, how much is it worth to you?"), buyer("Okay")]],
    ["objections", [seller("Zub coaches calls. Too expensive? Not sure? Maybe later?"), buyer("Okay")]],
  ])("leaves out the seller's own %s", (_name, transcript) => {
    expect(analysisHealth(transcript, []).health).toBe(analysisHealth(quiet, []).health);
    expect(coachingHealth(transcript, [], 80)).toBe(coachingHealth(quiet, [], 80));
  });
});

describe("coaching without a speaker marked as the user", () => {
  it.each([
    ["en", /Mark which speaker is you/],
    ["es", /Indica qué interlocutor eres tú/],
  ] as const)("never gives a talk share in %s", (language, advice) => {
    const coaching = coachCall({
      transcript: [buyer("Tell me more"), buyer("Okay")],
      speakerMappings: [],
      goals: [],
      productContext: null,
      talkTimePercentage: 0,
      durationSeconds: 60,
      language,
    });
    expect(coaching.talkTimeAdvice).toMatch(advice);
    expect(coaching.talkTimeAdvice).not.toMatch(/%/);
  });
});
