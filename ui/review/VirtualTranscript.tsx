// The expanded transcript of a long call: only the blocks of rows near the visible part of the
// scroll box are in the document, so a two-hour call scrolls as smoothly as a short one.
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { TranscriptEntry } from "../api/call-types";
import { formatDuration } from "../common/format-duration";
import { blockWindow } from "./block-window";
import { segmentSeconds } from "./lead-qualification";

const BLOCK_ROWS = 40;
const ESTIMATED_ROW_PX = 28;
const OVERSCAN_PX = 600;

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

export function VirtualTranscript({ segments, height }: { segments: readonly TranscriptEntry[]; height: number }) {
  const box = useRef<HTMLDivElement>(null);
  const blockCount = Math.ceil(segments.length / BLOCK_ROWS);
  const [measured, setMeasured] = useState<Record<number, number>>({});
  const [scrollTop, setScrollTop] = useState(0);
  const [viewport, setViewport] = useState(height);

  const heights = useMemo(
    () =>
      Array.from({ length: blockCount }, (_, block) => {
        const rows = Math.min(BLOCK_ROWS, segments.length - block * BLOCK_ROWS);
        return measured[block] ?? rows * ESTIMATED_ROW_PX;
      }),
    [blockCount, measured, segments.length],
  );
  const view = blockWindow(heights, scrollTop, viewport, OVERSCAN_PX);

  useLayoutEffect(() => {
    if (box.current?.clientHeight) setViewport(box.current.clientHeight);
  }, []);

  const observers = useRef(new Map<number, ResizeObserver>());
  const measure = useCallback((block: number, element: HTMLElement | null) => {
    observers.current.get(block)?.disconnect();
    observers.current.delete(block);
    if (!element) return;
    const note = () => {
      const px = element.offsetHeight;
      if (px > 0) setMeasured((current) => (current[block] === px ? current : { ...current, [block]: px }));
    };
    note();
    if (typeof ResizeObserver !== "undefined") {
      const observer = new ResizeObserver(note);
      observer.observe(element);
      observers.current.set(block, observer);
    }
  }, []);

  const blocks = [];
  for (let block = view.first; block <= view.last && block < blockCount; block++) {
    const rows = segments.slice(block * BLOCK_ROWS, (block + 1) * BLOCK_ROWS);
    blocks.push(
      <ol key={block} ref={(element) => measure(block, element)}>
        {rows.map((segment, index) => (
          <TranscriptRow key={segment.id ?? `${block}-${index}`} segment={segment} />
        ))}
      </ol>,
    );
  }

  return (
    <div
      ref={box}
      data-testid="transcript-expanded"
      onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}
      className="scrollbar-thin overflow-y-auto pr-2"
      style={{ maxHeight: height }}
    >
      <div style={{ height: view.before }} aria-hidden />
      {blocks}
      <div style={{ height: view.after }} aria-hidden />
    </div>
  );
}
