import type { SpeakerMapping, TranscriptEntry } from "../api/call-types";
import { TranscriptLine } from "./TranscriptLine";

interface TranscriptLinesProps {
  entries: readonly TranscriptEntry[];
  count: number;
  speakerMappings: readonly SpeakerMapping[];
  getSpeakerLabel: (speakerId: string) => string;
  alwaysPrimary?: boolean;
}

/** The last lines of the transcript as "label: text"; a result redraws only its own line. */
export function TranscriptLines({ entries, count, speakerMappings, getSpeakerLabel, alwaysPrimary = false }: TranscriptLinesProps) {
  const users = new Set(speakerMappings.filter((mapping) => mapping.isUser).map((mapping) => mapping.speakerId));
  return (
    <ul className="space-y-1 text-sm select-text" data-testid="transcript-lines">
      {entries.slice(-count).map((entry) => (
        <TranscriptLine key={entry.id} entry={entry} label={getSpeakerLabel(entry.speaker)} primary={alwaysPrimary || users.has(entry.speaker)} />
      ))}
    </ul>
  );
}
