// Which blocks of a long list to draw: rows are grouped into fixed-size blocks, each block's
// height is known once drawn (estimated before), and only blocks near the viewport are drawn.

export interface BlockWindow {
  first: number;
  last: number;
  /** Space above the first drawn block and below the last, in pixels. */
  before: number;
  after: number;
}

export function blockWindow(
  heights: readonly number[],
  scrollTop: number,
  viewport: number,
  overscan: number,
): BlockWindow {
  const top = Math.max(0, scrollTop - overscan);
  const bottom = scrollTop + Math.max(viewport, 1) + overscan;
  let offset = 0;
  let first = -1;
  let last = -1;
  let before = 0;
  let total = 0;
  for (let index = 0; index < heights.length; index++) {
    const end = offset + heights[index];
    if (first === -1 && end > top) {
      first = index;
      before = offset;
    }
    if (first !== -1 && offset < bottom) last = index;
    offset = end;
  }
  total = offset;
  if (first === -1) {
    first = Math.max(0, heights.length - 1);
    last = first;
    before = total - (heights[first] ?? 0);
  }
  let drawn = 0;
  for (let index = first; index <= last; index++) drawn += heights[index] ?? 0;
  return { first, last, before, after: Math.max(0, total - before - drawn) };
}

export function sameBlockWindow(a: BlockWindow, b: BlockWindow): boolean {
  return a.first === b.first && a.last === b.last && a.before === b.before && a.after === b.after;
}
