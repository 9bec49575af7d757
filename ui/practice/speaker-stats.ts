// Who talked how much in a practice call: only the two fixed speakers, the user and the buyer.
import type { TranscriptEntry } from "../api/call-types";
import type { SpeakerStats } from "../shell/call-controller";
import { BUYER_SPEAKER, USER_LABEL, USER_SPEAKER } from "./training-scenario";

// A rough speaking-time estimate per character of text.
const MS_PER_CHARACTER = 60;

const countWords = (text: string) => text.split(/\s+/).filter((piece) => piece !== "").length;

export function practiceSpeakerStats(transcript: readonly TranscriptEntry[], buyer: string): SpeakerStats[] {
  const stats: SpeakerStats[] = [
    { speakerId: USER_SPEAKER, label: USER_LABEL, wordCount: 0, speakingTimeMs: 0, percentage: 0 },
    { speakerId: BUYER_SPEAKER, label: buyer, wordCount: 0, speakingTimeMs: 0, percentage: 0 },
  ];
  for (const entry of transcript) {
    const speaker = entry.speaker || USER_SPEAKER;
    const target = stats.find((s) => s.speakerId === speaker);
    if (!target) continue;
    target.wordCount += countWords(entry.text);
    target.speakingTimeMs += MS_PER_CHARACTER * entry.text.length;
  }
  const total = stats.reduce((sum, s) => sum + s.wordCount, 0);
  for (const s of stats) s.percentage = total > 0 ? Math.round((s.wordCount / total) * 100) : 0;
  return stats;
}

export function userTalkShare(stats: readonly SpeakerStats[]): number {
  return stats.find((s) => s.speakerId === USER_SPEAKER)?.percentage ?? 0;
}
