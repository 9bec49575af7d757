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

// The meter's bars: 3 px wide, 2 px apart, rising from 40 % of its height by 15 % each.
const BAR_STEP_PX = 5;
const BARS_WIDTH_PX = BARS * BAR_STEP_PX - 2;

function Bars({ tone, clip }: { tone: string; clip: string }) {
  return (
    <span className="absolute inset-0 flex items-end gap-[2px]" style={{ clipPath: clip }}>
      {Array.from({ length: BARS }, (_, index) => (
        <span key={index} className={clsx("w-[3px] rounded-full", tone)} style={{ height: `${40 + index * 15}%` }} />
      ))}
    </span>
  );
}

/**
 * How the meter shows `lit` bars: the lit row clipped to its first bars and the unlit row to
 * the rest. Only these two clips change with the level; the bars themselves are never redrawn.
 */
export function meterClips(lit: number): { lit: string; unlit: string } {
  const litWidth = lit * BAR_STEP_PX; // up to the gap after the last lit bar
  return { lit: `inset(0 ${BARS * BAR_STEP_PX - litWidth}px 0 0)`, unlit: `inset(0 0 0 ${litWidth}px)` };
}

function SideMeter({ side, icon: Icon, label, level, heard, tone, hint }: { side: string; icon: LucideIcon; label: string; level: number; heard: boolean; tone: string; hint?: string }) {
  const lit = heard ? litBars(level) : 0;
  const clips = meterClips(lit);
  return (
    <span data-testid={`side-${side}`} data-heard={heard} data-lit={lit} title={hint ?? label} className={clsx("flex items-center gap-1.5 text-xs", heard ? "text-foreground" : "text-muted-foreground/70")}>
      <Icon className="h-3.5 w-3.5" aria-hidden />
      <span className={clsx("font-medium", !heard && "line-through decoration-muted-foreground/50")}>{label}</span>
      {hint && <span className="sr-only">{hint}</span>}
      {/* A box of a fixed size that contains its layout and paint: the levels arrive twice a
          second while someone speaks, and a change repaints these few pixels alone. No fade:
          a fade would redraw the page every frame for most of each half second. */}
      <span className="relative h-3.5 [contain:strict]" style={{ width: `${BARS_WIDTH_PX}px` }} aria-hidden>
        <Bars tone="bg-muted-foreground/25" clip={clips.unlit} />
        <Bars tone={tone} clip={clips.lit} />
      </span>
    </span>
  );
}
