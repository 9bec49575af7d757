// Key moments as dots on a track and as rows below it.
import { ChevronRight } from "lucide-react";
import clsx from "clsx";
import type { KeyMoment } from "../api/calls";
import { fixedEnglish } from "../i18n/fixed-english";
import { minutesSeconds, timelinePercent } from "./lead-qualification";
import { momentStyle } from "./moment-types";

export function KeyMomentsTimeline({ moments, duration }: { moments: readonly KeyMoment[]; duration: number }) {
  if (moments.length === 0) return <p className="text-sm text-muted-foreground">{fixedEnglish("No key moments detected")}</p>;
  return (
    <div className="space-y-4">
      <div className="relative mx-2 h-1.5 rounded-full bg-muted" data-testid="moment-track">
        {moments.map((moment, index) => {
          const look = momentStyle(moment.type);
          return (
            <span
              key={`moment-${index}`}
              title={`${minutesSeconds(moment.timestamp)} - ${moment.title}`}
              className={clsx("absolute top-1/2 h-3 w-3 -translate-x-1/2 -translate-y-1/2 rounded-full ring-2 ring-card", look.dot)}
              style={{ left: `${timelinePercent(moment.timestamp, duration)}%` }}
            />
          );
        })}
      </div>
      <ul className="divide-y divide-border">
        {moments.map((moment, index) => {
          const look = momentStyle(moment.type);
          const Icon = look.icon;
          return (
            <li key={`moment-${index}`} id={`moment-${index}`} className="flex items-start gap-3 py-2.5">
              <span className={clsx("flex h-8 w-8 shrink-0 items-center justify-center rounded-lg", look.tile, look.text)}>
                <Icon className="h-4 w-4" aria-hidden />
              </span>
              <div className="min-w-0 flex-1">
                <div className="flex items-baseline justify-between gap-2">
                  <p className="text-sm font-medium">{moment.title}</p>
                  <span className="shrink-0 font-mono text-xs text-muted-foreground">{minutesSeconds(moment.timestamp)}</span>
                </div>
                {moment.quote && <p className="line-clamp-2 text-xs text-muted-foreground italic">&quot;{moment.quote}&quot;</p>}
              </div>
              <ChevronRight className="mt-2 h-4 w-4 shrink-0 text-muted-foreground/50" aria-hidden />
            </li>
          );
        })}
      </ul>
    </div>
  );
}
