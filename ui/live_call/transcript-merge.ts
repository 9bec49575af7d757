// The live transcript: entries in order of first arrival, a later version of an utterance
// (same id) replacing the earlier one in place.
import type { TranscriptEntry } from "../api/call-types";
import type { TranscriptSegment } from "../shell/call-commands";

/** `offsetMs` is the call time at which the segment's stream started, so times never run backwards across reconnects. */
export function entryFromSegment(segment: TranscriptSegment, offsetMs: number): TranscriptEntry {
  return {
    id: segment.id,
    text: segment.text,
    // With both sides of the call captured, the side is who spoke: "you" or "prospect".
    speaker: segment.side ?? segment.speaker,
    isFinal: segment.is_final,
    confidence: segment.confidence,
    timestamp: Math.round(offsetMs + segment.start_time * 1000),
  };
}

/**
 * The transcript of a running call as one growing list: a new utterance is appended, a later
 * version of one (an interim result growing, turning final, or a correction) replaces only its
 * own line. The list is never copied per result — over a two-hour call that copying was most of
 * the page's garbage — so whoever draws it watches `version`, which moves on every change.
 */
export class TranscriptList {
  private entries: TranscriptEntry[] = [];
  private readonly indexById = new Map<string, number>();
  private changes = 0;

  /** The live list: it grows in place (never change it from outside), so read `version` to know whether it changed. */
  get current(): TranscriptEntry[] {
    return this.entries;
  }

  get version(): number {
    return this.changes;
  }

  /** Appends a new utterance or replaces the line of an earlier version of it; returns the (same) live list. */
  merge(entry: TranscriptEntry): TranscriptEntry[] {
    const index = this.indexById.get(entry.id);
    if (index === undefined) {
      this.indexById.set(entry.id, this.entries.length);
      this.entries.push(entry);
    } else {
      this.entries[index] = entry;
    }
    this.changes++;
    return this.entries;
  }

  /** Starts a new list (a new call, or the saved form of this one); holders of the old list keep it as it was. */
  replaceAll(entries: readonly TranscriptEntry[]): TranscriptEntry[] {
    this.entries = [...entries];
    this.indexById.clear();
    this.entries.forEach((entry, index) => this.indexById.set(entry.id, index));
    this.changes++;
    return this.entries;
  }
}

/** The transcript as it is saved: every entry final. */
export function finalized(entries: readonly TranscriptEntry[]): TranscriptEntry[] {
  return entries.map((entry) => (entry.isFinal ? entry : { ...entry, isFinal: true }));
}
