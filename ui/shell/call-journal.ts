// Typed access to the core's call journal: the crash-safe copy of a call that the core writes
// while it records, and that the page reads back to recover a call nobody saved.
import { invoke } from "./core-host";
import type { TranscriptSegment } from "./call-commands";

export type JournalKind = "call" | "practice";

/** What `start_call` needs to journal a stream; `key` is the server's id of the call. */
export interface JournalSpec {
  account: string;
  key: string;
  /** Seconds from the start of the call at which this stream starts. */
  offsetSecs: number;
  language: string;
  kind: "call";
}

export interface JournalSummary {
  key: string;
  kind: JournalKind;
  created_at: string;
  updated_at: string;
  segment_count: number;
  title: string | null;
}

export interface JournalStream {
  session_id: string;
  started_at: string;
  offset_secs: number;
  language: string;
}

export interface JournalMarker {
  type: string;
  at: string;
  message?: string;
}

export interface JournalContents {
  key: string;
  kind: JournalKind;
  streams: JournalStream[];
  /** Times are call-relative. */
  segments: TranscriptSegment[];
  markers: JournalMarker[];
  note: Record<string, unknown> | null;
}

/** The journal commands as one object, so controllers and the recovery prompt can be handed a scripted one. */
export interface JournalCommands {
  note(account: string, key: string, kind: JournalKind, note: Record<string, unknown>): Promise<void>;
  list(account: string): Promise<JournalSummary[]>;
  read(account: string, key: string): Promise<JournalContents>;
  markSaved(account: string, key: string): Promise<void>;
}

async function command<T>(name: string, args: Record<string, unknown>): Promise<T> {
  try {
    return await invoke<T>(name, args);
  } catch (failure) {
    throw failure instanceof Error ? failure : new Error(String(failure));
  }
}

export async function journalNote(account: string, key: string, kind: JournalKind, note: Record<string, unknown>): Promise<void> {
  await command("journal_note", { account, key, kind, note });
}

export async function listJournals(account: string): Promise<JournalSummary[]> {
  const answer = await command<unknown>("journal_list", { account });
  return Array.isArray(answer) ? (answer as JournalSummary[]) : [];
}

export function readJournal(account: string, key: string): Promise<JournalContents> {
  return command<JournalContents>("journal_read", { account, key });
}

export async function markJournalSaved(account: string, key: string): Promise<void> {
  await command("journal_mark_saved", { account, key });
}

export const coreJournalCommands: JournalCommands = {
  note: journalNote,
  list: listJournals,
  read: readJournal,
  markSaved: markJournalSaved,
};
