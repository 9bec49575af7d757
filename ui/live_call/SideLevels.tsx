// Which sides of the call are heard, each with a small level. It reads the controller's side
// feed by itself, so the levels arriving twice a second redraw this strip and nothing else.
import clsx from "clsx";
import { Mic, Volume2, VolumeX, type LucideIcon } from "lucide-react";
import { memo, useSyncExternalStore } from "react";
import { useTranslation } from "react-i18next";
import type { SidesFeed } from "../shell/call-controller";

const BARS = 5;

/** How many of the meter's bars a level lights; quiet speech still lights one. */
export function litBars(level: number): number {
  if (!(level > 0)) return 0;
  // Speech levels sit low on a linear scale: the square root spreads them over the bars.
  return Math.min(BARS, Math.max(1, Math.round(Math.sqrt(level) * BARS)));
}

// Memoised: the transcript's redraws pass the same feed and flag, and leave the meter alone.
export const SideLevels = memo(function SideLevels({ feed, live }: { feed: SidesFeed; live: boolean }) {
  const { t } = useTranslation("call");
  const { levels, otherSide } = useSyncExternalStore(feed.subscribe, feed.get);
  // Nothing said about sides yet (or a core that does not say): nothing to show.
  if (!levels && !otherSide) return null;
  const prospectHeard = levels ? levels.prospect !== null : otherSide?.state === "on" || otherSide?.state === "switched";
  const level = (value: number | null | undefined) => (live && typeof value === "number" ? value : 0);

  return (
    <div role="group" aria-label={t("sides.heard")} data-testid="side-levels" className="flex items-center gap-2.5 rounded-full border border-border/70 bg-muted/40 px-3 py-1">
      <SideMeter side="you" icon={Mic} label={t("sides.you")} level={level(levels?.you)} heard tone="bg-primary" />
      <span className="h-3.5 w-px bg-border" aria-hidden />
      <SideMeter
        side="prospect"
        icon={prospectHeard ? Volume2 : VolumeX}
        label={t("sides.prospect")}
        level={level(levels?.prospect)}
        heard={prospectHeard}
        tone="bg-blue-500"
        hint={prospectHeard ? undefined : t("sides.notCaptured")}
      />
    </div>
  );
});

function SideMeter({ side, icon: Icon, label, level, heard, tone, hint }: { side: string; icon: LucideIcon; label: string; level: number; heard: boolean; tone: string; hint?: string }) {
  const lit = heard ? litBars(level) : 0;
  return (
    <span data-testid={`side-${side}`} data-heard={heard} data-lit={lit} title={hint ?? label} className={clsx("flex items-center gap-1.5 text-xs", heard ? "text-foreground" : "text-muted-foreground/70")}>
      <Icon className="h-3.5 w-3.5" aria-hidden />
      <span className={clsx("font-medium", !heard && "line-through decoration-muted-foreground/50")}>{label}</span>
      {hint && <span className="sr-only">{hint}</span>}
      <span className="flex h-3.5 items-end gap-[2px]" aria-hidden>
        {Array.from({ length: BARS }, (_, index) => (
          <span
            key={index}
            // No colour fade: the levels change twice a second while someone speaks, and a fade
            // redraws the page every frame for 300 ms of each half second (about 3 % of a core).
            className={clsx("w-[3px] rounded-full", index < lit ? tone : "bg-muted-foreground/25")}
            style={{ height: `${40 + index * 15}%` }}
          />
        ))}
      </span>
    </span>
  );
}
