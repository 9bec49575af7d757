// The saved transcript: the first rows in a short box, or every row in a windowed list.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { ChevronDown, ChevronUp } from "lucide-react";
import type { TranscriptEntry } from "../api/call-types";
import { fixedEnglish } from "../i18n/fixed-english";
import { TranscriptRow, VirtualTranscript } from "./VirtualTranscript";

export const COLLAPSED_ROWS = 15;

export function TranscriptCard({ segments }: { segments: readonly TranscriptEntry[] }) {
  const { t } = useTranslation("call");
  const [expanded, setExpanded] = useState(false);
  const Chevron = expanded ? ChevronUp : ChevronDown;
  const hidden = segments.length - COLLAPSED_ROWS;
  return (
    <section className="rounded-2xl border border-border bg-card p-5">
      <header className="mb-3 flex items-center justify-between">
        <h2 className="text-sm font-semibold">{fixedEnglish("Transcript")}</h2>
        <button
          type="button"
          aria-expanded={expanded}
          onClick={() => setExpanded((open) => !open)}
          className="flex items-center gap-1 text-xs text-muted-foreground hover:text-foreground"
        >
          {t("bottomBar.segments", { count: segments.length })}
          <Chevron className="h-4 w-4" aria-hidden />
        </button>
      </header>
      {expanded ? (
        <VirtualTranscript segments={segments} height={560} />
      ) : (
        <>
          <ol className="scrollbar-thin h-[200px] overflow-y-auto pr-2" data-testid="transcript-collapsed">
            {segments.slice(0, COLLAPSED_ROWS).map((segment, index) => (
              <TranscriptRow key={segment.id ?? index} segment={segment} />
            ))}
          </ol>
          {hidden > 0 && (
            <button type="button" onClick={() => setExpanded(true)} className="mt-2 text-xs font-medium text-primary hover:underline">
              {t("summary.showMore", { count: hidden })}
            </button>
          )}
        </>
      )}
    </section>
  );
}
