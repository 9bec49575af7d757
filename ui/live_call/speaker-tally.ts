// Talk share per speaker, kept up to date one entry at a time: a partial that grows or turns
// final replaces only its own contribution, so a long call never re-counts its whole transcript.
import type { TranscriptEntry } from "../api/call-types";
import type { SpeakerStats } from "../shell/call-controller";

export const UNKNOWN_SPEAKER = "Unknown";
/** Estimated speaking time per character of text. */
const MS_PER_CHARACTER = 60;

interface Contribution {
  speaker: string;
  words: number;
  characters: number;
}

interface Totals {
  words: number;
  characters: number;
  entries: number;
}

export function countWords(text: string): number {
  return text.match(/\S+/g)?.length ?? 0;
}

export class SpeakerTally {
  private readonly byEntry = new Map<string, Contribution>();
  // Keyed by the entry's speaker as given ("" for none), in order of first appearance.
  private readonly totals = new Map<string, Totals>();
  private allWords = 0;
  // The sorted speaker ids, worked out again only when a speaker comes or goes.
  private speakerIds: string[] | null = [];

  /** Counts the entry, replacing what an earlier version of the same id contributed. */
  apply(entry: TranscriptEntry): void {
    const previous = this.byEntry.get(entry.id);
    if (previous) this.add(previous, -1);
    const next = { speaker: entry.speaker, words: countWords(entry.text), characters: entry.text.length };
    this.byEntry.set(entry.id, next);
    this.add(next, 1);
  }

  reset(): void {
    this.byEntry.clear();
    this.totals.clear();
    this.allWords = 0;
    this.speakerIds = [];
  }

  /** The distinct non-empty speaker ids, sorted as text: the same array until a speaker comes or goes. */
  speakers(): string[] {
    this.speakerIds ??= [...this.totals.entries()]
      .filter(([speaker, totals]) => speaker !== "" && totals.entries > 0)
      .map(([speaker]) => speaker)
      .sort();
    return this.speakerIds;
  }

  stats(label: (speakerKey: string) => string): SpeakerStats[] {
    // Entries without a speaker count under "Unknown", together with any speaker of that name.
    const merged = new Map<string, Totals>();
    for (const [speaker, totals] of this.totals) {
      if (totals.entries === 0) continue;
      const key = speaker || UNKNOWN_SPEAKER;
      const into = merged.get(key) ?? { words: 0, characters: 0, entries: 0 };
      into.words += totals.words;
      into.characters += totals.characters;
      into.entries += totals.entries;
      merged.set(key, into);
    }
    return [...merged].map(([key, totals]) => ({
      speakerId: key,
      label: label(key),
      wordCount: totals.words,
      speakingTimeMs: totals.characters * MS_PER_CHARACTER,
      percentage: this.allWords > 0 ? Math.floor((totals.words * 100) / this.allWords + 0.5) : 0,
    }));
  }

  private add(contribution: Contribution, sign: 1 | -1): void {
    const totals = this.totals.get(contribution.speaker) ?? { words: 0, characters: 0, entries: 0 };
    const present = totals.entries > 0;
    totals.words += sign * contribution.words;
    totals.characters += sign * contribution.characters;
    totals.entries += sign;
    this.totals.set(contribution.speaker, totals);
    this.allWords += sign * contribution.words;
    if (present !== totals.entries > 0) this.speakerIds = null;
  }
}
