import { blockWindow, type BlockWindow } from "./block-window";

describe("blockWindow", () => {
  // Ten blocks of 100 px: 1,000 px in all.
  const even = Array.from({ length: 10 }, () => 100);

  it.each<[string, readonly number[], number, number, number, BlockWindow]>([
    ["the top with no overscan", even, 0, 250, 0, { first: 0, last: 2, before: 0, after: 700 }],
    ["overscan on both sides", even, 400, 100, 150, { first: 2, last: 6, before: 200, after: 300 }],
    ["a block ending at the top edge is left out", even, 300, 100, 0, { first: 3, last: 3, before: 300, after: 600 }],
    ["the bottom", even, 900, 100, 0, { first: 9, last: 9, before: 900, after: 0 }],
    ["scrolled past the end keeps the last block", even, 5_000, 100, 0, { first: 9, last: 9, before: 900, after: 0 }],
    ["measured heights move the window", [100, 400, 100, 100], 450, 50, 0, { first: 1, last: 1, before: 100, after: 200 }],
    ["a viewport not measured yet still draws a block", even, 0, 0, 0, { first: 0, last: 0, before: 0, after: 900 }],
    ["no blocks", [], 0, 500, 0, { first: 0, last: 0, before: 0, after: 0 }],
  ])("%s", (_name, heights, scrollTop, viewport, overscan, expected) => {
    expect(blockWindow(heights, scrollTop, viewport, overscan)).toEqual(expected);
  });
});
