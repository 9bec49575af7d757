// Turning a call's journal back into a saved call: the journal holds what the core heard and
// what the page noted (goals, items, speakers; a practice call's whole transcript). A recovered
// call is saved as completed; the journal goes only once the server has it.
import type { ActionItem, CallGoal, TranscriptEntry } from "../api/call-types";
import { APIError } from "../api/api-error";
import { isCallSide } from "../bridge/other-side";
import type { JournalCommands, JournalContents, JournalSummary } from "./call-journal";

export interface RecoveryApi {
  saveCall(id: string, changes: Record<string, unknown>): Promise<unknown>;
  savePractice(id: string, session: { endedAt: string; duration: number; transcript: TranscriptEntry[] }): Promise<unknown>;
}

export type RecoveryOutcome = "saved" | "gone";

const arrayOf = <T>(value: unknown): T[] | undefined => (Array.isArray(value) ? (value as T[]) : undefined);

/** The time the journal last heard of the call: its last marker, else now. */
function endedAt(contents: JournalContents, now: number): string {
  const last = contents.markers.at(-1)?.at;
  return last && !Number.isNaN(Date.parse(last)) ? new Date(last).toISOString() : new Date(now).toISOString();
}

/** A journal's results as the saved transcript: in call order, every entry final. */
export function recoveredTranscript(contents: JournalContents): TranscriptEntry[] {
  return [...contents.segments]
    .sort((a, b) => a.start_time - b.start_time)
    .map((segment) => ({
      id: segment.id,
      text: segment.text,
      // A line heard with both sides captured is filed under its side, as the live call did.
      speaker: isCallSide(segment.side) ? segment.side : segment.speaker,
      isFinal: true,
      confidence: segment.confidence,
      timestamp: Math.round(segment.start_time * 1000),
    }));
}

/** The PATCH that saves a live call's journal: arrays replace the server's whole, so sending it twice is safe. */
export function recoveredCallChanges(contents: JournalContents, now: number): Record<string, unknown> {
  const transcript = recoveredTranscript(contents);
  const note = contents.note ?? {};
  const duration = Math.round(Math.max(0, ...contents.segments.map((segment) => segment.end_time)));
  const changes: Record<string, unknown> = { status: "COMPLETED", endedAt: endedAt(contents, now), duration, transcript };
  const goals = arrayOf<CallGoal>(note.goals);
  const actionItems = arrayOf<ActionItem>(note.actionItems);
  // Speaker mappings stay in the journal: the service keeps none for a saved call.
  if (goals) changes.goals = goals;
  if (actionItems) changes.actionItems = actionItems;
  return changes;
}

/** The save of a practice session from its journal, where the page kept its whole transcript. */
export function recoveredPracticeSave(contents: JournalContents, now: number) {
  const note = contents.note ?? {};
  const transcript = arrayOf<TranscriptEntry>(note.transcript) ?? [];
  const duration = typeof note.duration === "number" && Number.isFinite(note.duration) ? Math.max(0, Math.round(note.duration)) : 0;
  return { endedAt: endedAt(contents, now), duration, transcript };
}

/**
 * Saves one journal's call and then drops the journal. A call the server no longer has answers
 * "gone" and keeps the journal; any other failure throws, and the journal stays for a retry.
 */
export async function recoverJournal(
  account: string,
  summary: JournalSummary,
  journal: JournalCommands,
  api: RecoveryApi,
  now: () => number = Date.now,
): Promise<RecoveryOutcome> {
  const contents = await journal.read(account, summary.key);
  try {
    if (contents.kind === "practice") await api.savePractice(summary.key, recoveredPracticeSave(contents, now()));
    else await api.saveCall(summary.key, recoveredCallChanges(contents, now()));
  } catch (failure) {
    if (failure instanceof APIError && failure.status === 404) return "gone";
    throw failure;
  }
  await journal.markSaved(account, summary.key);
  return "saved";
}
