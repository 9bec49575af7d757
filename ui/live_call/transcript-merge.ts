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

/** A transcript that finds an entry's place by id without scanning the list. */
export class TranscriptList {
  private entries: TranscriptEntry[] = [];
  private readonly indexById = new Map<string, number>();

  get current(): TranscriptEntry[] {
    return this.entries;
  }

  /** Returns a new list (the old one is left as it was, for whoever still holds it). */
  merge(entry: TranscriptEntry): TranscriptEntry[] {
    const index = this.indexById.get(entry.id);
    const next = this.entries.slice();
    if (index === undefined) {
      this.indexById.set(entry.id, next.length);
      next.push(entry);
    } else {
      next[index] = entry;
    }
    this.entries = next;
    return next;
  }

  replaceAll(entries: TranscriptEntry[]): TranscriptEntry[] {
    this.entries = entries;
    this.indexById.clear();
    entries.forEach((entry, index) => this.indexById.set(entry.id, index));
    return entries;
  }
}

/** The transcript as it is saved: every entry final. */
export function finalized(entries: readonly TranscriptEntry[]): TranscriptEntry[] {
  return entries.map((entry) => (entry.isFinal ? entry : { ...entry, isFinal: true }));
}
