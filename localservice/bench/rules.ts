// Time of the answer rules on a long call (3000 transcript lines, about two and a half hours):
// coaching runs every 30 s during a call, analysis once at its end. Prints figures only.
//   npx tsx bench/rules.ts
import { analyzeCall } from "../src/rules/call-analysis.js";
import { coachCall } from "../src/rules/coaching.js";
import type { CallRecord } from "../src/domain/call-record.js";

const SENTENCES = [
  "We need to think about the pricing and timeline",
  "Our team uses spreadsheets and it is slow",
  "Let me show you how our platform works",
  "Can you send over the proposal next week?",
  "That sounds good to me",
];
const transcript = Array.from({ length: 3000 }, (_, i) => ({ text: `${SENTENCES[i % 5]} number ${i}`, speaker: `spk_${i % 2}`, timestamp: i * 3000 }));
const call = {
  id: "bench",
  title: "Long call",
  status: "PROCESSING",
  startedAt: "2026-01-01T00:00:00.000Z",
  goals: [{ id: "g", content: "Qualify budget and timeline", completed: false }],
  actionItems: [],
  insights: [],
  summary: null,
  transcript,
} as CallRecord;

function time(label: string, run: () => unknown): void {
  const runs: number[] = [];
  for (let i = 0; i < 5; i++) {
    const started = performance.now();
    run();
    runs.push(performance.now() - started);
  }
  runs.sort((a, b) => a - b);
  console.log(`${label}: first ${runs[runs.length - 1].toFixed(0)} ms, median ${runs[2].toFixed(0)} ms`);
}

time("analysis of 3000 lines (advanced mode)", () =>
  analyzeCall(call, {
    language: "en",
    advancedMode: { enabled: true, outputInstructions: "1. Budget\n2. Timeline\n3. Team" },
    productContext: { company: "Zub", product: "platform" },
    now: Date.now(),
  }),
);
time("coaching over 3000 lines", () =>
  coachCall({ transcript, speakerMappings: [{ speakerId: "spk_0", isUser: true }], goals: ["Qualify budget and timeline", "Book a demo"], productContext: null, talkTimePercentage: 50, durationSeconds: 9000, language: "en" }),
);
