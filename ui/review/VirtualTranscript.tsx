// The expanded transcript of a long call: only the blocks of rows near the visible part of the
// scroll box are in the document, so a two-hour call scrolls as smoothly as a short one.
//
// Scrolling and measuring never force a layout of their own: block heights come from one
// ResizeObserver for every block (and the box), the scroll position lives in a ref, and React
// renders again only when the drawn blocks or the space around them change.
//
// A box its rows overflow is a fixed-size, fully contained box: WebKit then lays out and paints
// the blocks that come and go inside it alone, instead of the whole call screen with each
// scroll step. Every row is at least ESTIMATED_ROW_PX tall, so that is exactly when the rows
// fill the box; a shorter transcript keeps the height of its rows.
import { memo, useCallback, useEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import type { TranscriptEntry } from "../api/call-types";
import { formatDuration } from "../common/format-duration";
import { blockWindow, sameBlockWindow, type BlockWindow } from "./block-window";
import { segmentSeconds } from "./lead-qualification";

// Small blocks and one block's worth of overscan: a jump of the scroll position (a dragged
// scrollbar, a page key) draws about two boxfuls of new rows, not four, in its frame.
const BLOCK_ROWS = 10;
const ESTIMATED_ROW_PX = 28;
const OVERSCAN_PX = BLOCK_ROWS * ESTIMATED_ROW_PX;

/** The box's style: fixed and contained once the rows surely fill it, else as tall as its rows. */
export function transcriptBoxStyle(rows: number, height: number): CSSProperties {
  return rows * ESTIMATED_ROW_PX >= height ? { height, contain: "strict" } : { maxHeight: height };
}

export function TranscriptRow({ segment }: { segment: TranscriptEntry }) {
  return (
    <li className="flex gap-3 py-1 text-sm">
      <span className="w-14 shrink-0 pt-px font-mono text-xs text-muted-foreground">
        {formatDuration(segmentSeconds(segment.timestamp))}
      </span>
      <span className="min-w-0 flex-1">{segment.text}</span>
    </li>
  );
}

const TranscriptBlock = memo(function TranscriptBlock({
  segments,
  block,
  observe,
}: {
  segments: readonly TranscriptEntry[];
  block: number;
  observe(element: HTMLElement | null): (() => void) | undefined;
}) {
  const rows = segments.slice(block * BLOCK_ROWS, (block + 1) * BLOCK_ROWS);
  return (
    // Contained: a block that comes or goes never lays out or repaints the blocks beside it.
    <ol ref={observe} data-block={block} className="[contain:content]">
      {rows.map((segment, index) => (
        <TranscriptRow key={segment.id ?? `${block}-${index}`} segment={segment} />
      ))}
    </ol>
  );
});

function estimatedHeights(count: number): number[] {
  return Array.from({ length: Math.ceil(count / BLOCK_ROWS) }, (_, block) =>
    Math.min(BLOCK_ROWS, count - block * BLOCK_ROWS) * ESTIMATED_ROW_PX,
  );
}

function borderBoxHeight(entry: ResizeObserverEntry): number {
  const box = entry.borderBoxSize?.[0];
  return box ? box.blockSize : (entry.target as HTMLElement).offsetHeight;
}

export function VirtualTranscript({ segments, height }: { segments: readonly TranscriptEntry[]; height: number }) {
  const box = useRef<HTMLDivElement>(null);
  const heights = useMemo(() => estimatedHeights(segments.length), [segments.length]);
  const scrollTop = useRef(0);
  const viewport = useRef(height);
  const [view, setView] = useState<BlockWindow>(() => blockWindow(heights, 0, height, OVERSCAN_PX));

  const update = useCallback(() => {
    const next = blockWindow(heights, scrollTop.current, viewport.current, OVERSCAN_PX);
    setView((current) => (sameBlockWindow(current, next) ? current : next));
  }, [heights]);
  useEffect(update, [update]);

  const observer = useMemo(() => {
    if (typeof ResizeObserver === "undefined") return undefined;
    return new ResizeObserver((entries) => {
      let changed = false;
      for (const entry of entries) {
        const element = entry.target as HTMLElement;
        const px = borderBoxHeight(entry);
        if (element === box.current) {
          if (px > 0 && px !== viewport.current) {
            viewport.current = px;
            changed = true;
          }
          continue;
        }
        const block = Number(element.dataset.block);
        if (px > 0 && heights[block] !== undefined && heights[block] !== px) {
          heights[block] = px;
          changed = true;
        }
      }
      if (changed) update();
    });
  }, [heights, update]);
  useEffect(() => () => observer?.disconnect(), [observer]);

  const observe = useCallback(
    (element: HTMLElement | null) => {
      if (!element || !observer) return undefined;
      observer.observe(element);
      return () => observer.unobserve(element);
    },
    [observer],
  );

  const observeBox = useCallback(
    (element: HTMLDivElement | null) => {
      box.current = element;
      return observe(element);
    },
    [observe],
  );

  const blocks = [];
  for (let block = view.first; block <= view.last && block < heights.length; block++) {
    blocks.push(<TranscriptBlock key={block} segments={segments} block={block} observe={observe} />);
  }

  return (
    <div
      ref={observeBox}
      data-testid="transcript-expanded"
      onScroll={(event) => {
        scrollTop.current = event.currentTarget.scrollTop;
        update();
      }}
      className="scrollbar-thin overflow-y-auto pr-2"
      style={transcriptBoxStyle(segments.length, height)}
    >
      <div style={{ height: view.before }} aria-hidden />
      {blocks}
      <div style={{ height: view.after }} aria-hidden />
    </div>
  );
}
