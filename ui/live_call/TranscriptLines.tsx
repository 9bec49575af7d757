import clsx from "clsx";
import type { TranscriptEntry } from "../api/call-types";
import type { CallControllerState } from "../shell/call-controller";

/** The last lines of the transcript as "label: text". */
export function TranscriptLines({
  entries,
  count,
  state,
  getSpeakerLabel,
  alwaysPrimary = false,
}: {
  entries: TranscriptEntry[];
  count: number;
  state: Pick<CallControllerState, "speakerMappings">;
  getSpeakerLabel: (speakerId: string) => string;
  alwaysPrimary?: boolean;
}) {
  const users = new Set(state.speakerMappings.filter((mapping) => mapping.isUser).map((mapping) => mapping.speakerId));
  return (
    <ul className="space-y-1 text-sm select-text" data-testid="transcript-lines">
      {entries.slice(-count).map((entry) => (
        <li key={entry.id} className={clsx(!entry.isFinal && "text-muted-foreground")}>
          <span className={clsx("font-semibold", alwaysPrimary || users.has(entry.speaker) ? "text-primary" : "text-blue-600 dark:text-blue-400")}>
            {getSpeakerLabel(entry.speaker)}
          </span>
          : {entry.text}
        </li>
      ))}
    </ul>
  );
}
