import { memo } from "react";
import clsx from "clsx";
import type { TranscriptEntry } from "../api/call-types";

/** One line of the transcript: drawn again only when its utterance or its speaker's label changes. */
export const TranscriptLine = memo(function TranscriptLine({ entry, label, primary }: { entry: TranscriptEntry; label: string; primary: boolean }) {
  return (
    <li className={clsx(!entry.isFinal && "text-muted-foreground")}>
      <span className={clsx("font-semibold", primary ? "text-primary" : "text-blue-600 dark:text-blue-400")}>{label}</span>: {entry.text}
    </li>
  );
});
