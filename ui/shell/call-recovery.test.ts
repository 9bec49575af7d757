import { describe, expect, it } from "vitest";
import { APIError } from "../api/api-error";
import type { JournalCommands, JournalContents, JournalSummary } from "./call-journal";
import { recoverJournal, recoveredCallChanges } from "./call-recovery";

const segment = (id: string, text: string, start: number, end: number, isFinal = true) => ({
  id,
  text,
  speaker: "spk_0",
  is_final: isFinal,
  confidence: 0.9,
  start_time: start,
  end_time: end,
});

const callJournal: JournalContents = {
  key: "call-1",
  kind: "call",
  streams: [
    { session_id: "s1", started_at: "2026-03-02T10:00:00Z", offset_secs: 0, language: "en-US" },
    { session_id: "s2", started_at: "2026-03-02T10:01:00Z", offset_secs: 60, language: "en-US" },
  ],
  // The second stream's line first, and a partial that never became final: order and finality are mended.
  segments: [segment("s2_a", "after the drop", 61, 63), segment("s1_a", "hello there", 1, 2), segment("s1_b", "and the budget", 3, 4.6, false)],
  markers: [{ type: "error", at: "2026-03-02T10:00:58Z", message: "Stream read failed" }],
  note: { title: "New Call", goals: [{ id: "g1", content: "Book a demo", completed: true }], actionItems: [], speakerMappings: [{ speakerId: "spk_0", label: "Me", isUser: true }] },
};

const practiceJournal: JournalContents = {
  key: "tc-1",
  kind: "practice",
  streams: [],
  segments: [],
  markers: [],
  note: { transcript: [{ id: "user-1", text: "Hi", speaker: "user", isFinal: true, confidence: 1, timestamp: 1 }], duration: 42.4 },
};

describe("a recovered call", () => {
  it("is saved completed, its lines in call order and all final, with the page's goals and items", () => {
    const changes = recoveredCallChanges(callJournal, Date.parse("2026-03-03T00:00:00Z"));
    expect(changes).toEqual({
      status: "COMPLETED",
      endedAt: "2026-03-02T10:00:58.000Z",
      duration: 63,
      transcript: [
        { id: "s1_a", text: "hello there", speaker: "spk_0", isFinal: true, confidence: 0.9, timestamp: 1000 },
        { id: "s1_b", text: "and the budget", speaker: "spk_0", isFinal: true, confidence: 0.9, timestamp: 3000 },
        { id: "s2_a", text: "after the drop", speaker: "spk_0", isFinal: true, confidence: 0.9, timestamp: 61000 },
      ],
      goals: [{ id: "g1", content: "Book a demo", completed: true }],
      actionItems: [],
    });
  });

  it.each([
    ["the seller's side", "you", "you"],
    ["the buyer's side", "prospect", "prospect"],
    ["no side (only the microphone was heard)", undefined, "spk_0"],
    ["a side this page does not know", "them", "spk_0"],
  ])("files a line of %s under the right speaker", (_case, side, speaker) => {
    const contents: JournalContents = { ...callJournal, segments: [{ ...segment("s1_a", "hello there", 1, 2), side } as JournalContents["segments"][number]] };
    const changes = recoveredCallChanges(contents, 0) as { transcript: Array<{ speaker: string }> };
    expect(changes.transcript.map((entry) => entry.speaker)).toEqual([speaker]);
  });

  const summary = (contents: JournalContents): JournalSummary => ({ key: contents.key, kind: contents.kind, created_at: "", updated_at: "", segment_count: 0, title: null });

  const accepted = async (): Promise<unknown> => undefined;
  const refused = (status: number, message: string) => async (): Promise<unknown> => Promise.reject(new APIError(message, status));
  it.each([
    ["a live call the server takes", callJournal, accepted, "saved", ["save call call-1", "marked call-1"]],
    ["a practice session the server takes", practiceJournal, accepted, "saved", ["save practice tc-1 1 42", "marked tc-1"]],
    ["a call the server no longer has", callJournal, refused(404, "Call not found"), "gone", ["save call call-1"]],
    ["a call the server cannot take now", callJournal, refused(503, "Service unavailable"), "Service unavailable", ["save call call-1"]],
  ] as const)("%s: the journal is dropped only once the call is saved", async (_, contents, answer, outcome, expected) => {
    const log: string[] = [];
    const journal: JournalCommands = {
      note: async () => undefined,
      list: async () => [],
      read: async (account, key) => (expect([account, key]).toEqual(["user-1", contents.key]), contents),
      markSaved: async (_account, key) => void log.push(`marked ${key}`),
    };
    const send: () => Promise<unknown> = answer;
    const api = {
      saveCall: async (id: string): Promise<unknown> => {
        log.push(`save call ${id}`);
        return send();
      },
      savePractice: async (id: string, session: { transcript: unknown[]; duration: number }): Promise<unknown> => {
        log.push(`save practice ${id} ${session.transcript.length} ${session.duration}`);
        return send();
      },
    };
    const result = await recoverJournal("user-1", summary(contents), journal, api).catch((error: Error) => error.message);
    expect(result).toBe(outcome);
    expect(log).toEqual(expected);
  });
});
