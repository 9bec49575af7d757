// One request must never hold the service up: every rule's work grows with the transcript
// alone. At the service's own size limits each rule reads the transcript a small, fixed number
// of times, whether the request brings one goal or every goal and output item allowed.
// (bench/worst-requests.ts times the same requests over HTTP.)
import { describe, expect, it } from "vitest";
import { analyzeCall } from "./call-analysis.js";
import { coachCall } from "./coaching.js";
import { detectInsight } from "./insights.js";
import { identifySpeakers } from "./speakers.js";
import { analyzePractice } from "./practice-analysis.js";
import { textWork } from "./text.js";
import type { CallRecord } from "../domain/call-record.js";
import type { TrainingCall } from "../domain/training-call.js";
import type { TranscriptLine } from "../domain/transcript.js";
import { MAX_BODY_BYTES, MAX_PRACTICE_LINES, MAX_RECENT_LINES } from "../domain/limits.js";
import {
  WORST_CALL_GOALS,
  WORST_COACHING_GOALS,
  type TranscriptShape,
  worstGoals,
  worstInstructions,
  worstTranscript,
} from "../test-support/worst-requests.js";

const HEAVY = { timeout: 120_000 };

/** How many times the rule read the transcript's text, from the characters it normalised. */
function readings(transcript: readonly TranscriptLine[], run: () => unknown): number {
  const characters = transcript.reduce((n, line) => n + line.text.length, 0);
  textWork.characters = 0;
  run();
  return textWork.characters / characters;
}

const coaching = (transcript: TranscriptLine[], all: boolean) => () =>
  coachCall({
    transcript,
    speakerMappings: [{ speakerId: "spk_0", isUser: true }],
    goals: worstGoals(all ? WORST_COACHING_GOALS : 1),
    productContext: { company: "Zub", product: "call coach", competitors: ["Gong", "Chorus"] },
    talkTimePercentage: 50,
    durationSeconds: 7200,
    language: "en",
  });

const analysis = (transcript: TranscriptLine[], all: boolean) => () => {
  const call = {
    id: "c",
    title: "Worst call",
    status: "PROCESSING",
    startedAt: "2026-01-01T10:00:00.000Z",
    goals: worstGoals(all ? WORST_CALL_GOALS : 1).map((content, i) => ({ id: `goal-${i}`, content, completed: false })),
    actionItems: [],
    insights: [],
    summary: null,
    transcript,
  } as CallRecord;
  const outputInstructions = all ? worstInstructions() : "1. Budget";
  return analyzeCall(call, { language: "en", advancedMode: { enabled: true, outputInstructions }, productContext: { company: "Zub", product: "call coach" }, now: 0 });
};

const insight = (transcript: TranscriptLine[], all: boolean) => () =>
  detectInsight({
    recentTranscript: transcript.slice(0, MAX_RECENT_LINES),
    speakerMappings: [],
    goals: worstGoals(all ? WORST_COACHING_GOALS : 1),
    productContext: { competitors: all ? Array.from({ length: 50 }, (_, i) => `Rival ${i}`) : [] },
    language: "en",
  });

const practice = (transcript: TranscriptLine[]) => () =>
  analyzePractice(
    { id: "p", scenario: {}, createdAt: "", transcript: transcript.map((line, i) => ({ ...line, speaker: i % 2 ? "user" : "ai" })), overallScore: null, analysis: null } as TrainingCall,
    "en",
  );

describe.each<TranscriptShape>(["many short lines", "few long lines"])("a transcript of %s filling the body limit", (shape) => {
  const transcript = worstTranscript(shape);

  it("is a request the service accepts", () => {
    expect(Buffer.byteLength(JSON.stringify({ transcript }))).toBeLessThanOrEqual(MAX_BODY_BYTES);
  });

  const recent = transcript.slice(0, MAX_RECENT_LINES);
  const practised = transcript.slice(0, MAX_PRACTICE_LINES);
  it.each([
    ["coaching", 2, transcript, (all: boolean) => coaching(transcript, all)],
    ["analysis with advanced mode", 2, transcript, (all: boolean) => analysis(transcript, all)],
    ["an insight", 1.5, recent, (all: boolean) => insight(recent, all)],
    ["speaker identification", 1.5, recent, () => () => identifySpeakers(recent, null)],
    ["practice scoring", 1.5, practised, () => practice(practised)],
  ] as const)("%s reads it at most %d times, with one goal or all allowed", HEAVY, (_name, most, lines, request) => {
    expect(readings(lines, request(false))).toBeLessThanOrEqual(most);
    expect(readings(lines, request(true))).toBeLessThanOrEqual(most);
  });
});
