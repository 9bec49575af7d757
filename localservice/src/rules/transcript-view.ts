// Splits a transcript into the user's lines and the other party's, from the speaker mappings
// when there are any. Speakers arrive either as ids ("spk_0", "user") or as labels ("You").
import type { TranscriptLine } from "../domain/transcript.js";

export interface SpeakerMappingLike {
  speakerId: string;
  label?: string;
  isUser?: boolean;
}

const USER_NAMES = new Set(["user", "you", "tu", "yo"]);

export function userSpeakerKeys(mappings: readonly SpeakerMappingLike[]): Set<string> {
  const keys = new Set<string>();
  for (const mapping of mappings) {
    if (!mapping.isUser) continue;
    keys.add(mapping.speakerId.toLowerCase());
    if (mapping.label) keys.add(mapping.label.toLowerCase());
  }
  return keys;
}

export interface TranscriptSides {
  /** The other party's lines; every line when it cannot be told who the user is. */
  buyer: TranscriptLine[];
  user: TranscriptLine[];
  knowsUser: boolean;
}

export function splitSides(lines: readonly TranscriptLine[], mappings: readonly SpeakerMappingLike[]): TranscriptSides {
  const keys = userSpeakerKeys(mappings);
  const isUser = (line: TranscriptLine) => {
    const speaker = (line.speaker ?? "").toLowerCase();
    return keys.has(speaker) || (keys.size === 0 && USER_NAMES.has(speaker));
  };
  const user = lines.filter(isUser);
  const knowsUser = user.length > 0;
  return { user, buyer: knowsUser ? lines.filter((line) => !isUser(line)) : [...lines], knowsUser };
}
