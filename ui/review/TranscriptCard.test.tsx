import { fireEvent, render, screen, within } from "@testing-library/react";
import { I18nextProvider } from "react-i18next";
import { englishI18n } from "../shell/testing/shell-texts";
import type { TranscriptEntry } from "../api/call-types";
import { TranscriptCard } from "./TranscriptCard";

// A two-hour call: 3,000 rows, one every 2.4 s.
const segments: TranscriptEntry[] = Array.from({ length: 3000 }, (_, i) => ({
  id: `s${i}`,
  text: `line ${i}`,
  speaker: `spk_${i % 2}`,
  isFinal: true,
  confidence: 0.9,
  timestamp: i * 2400,
}));

function expand(shown: readonly TranscriptEntry[] = segments) {
  render(
    <I18nextProvider i18n={englishI18n()}>
      <TranscriptCard segments={shown} />
    </I18nextProvider>,
  );
  fireEvent.click(screen.getByRole("button", { name: new RegExp(`${shown.length} segments`) }));
  return screen.getByTestId("transcript-expanded");
}

const shownLines = (box: HTMLElement) => within(box).getAllByRole("listitem").map((row) => row.lastChild!.textContent);

describe("the expanded transcript of a long call", () => {
  // Without layout every block keeps its estimate: 10 rows of 28 px, so the 560 px box plus
  // one block of overscan below draws the first three blocks.
  it("puts only the rows near the visible part in the document", () => {
    const lines = shownLines(expand());
    expect(lines).toHaveLength(30);
    expect(lines[0]).toBe("line 0");
    expect(lines.at(-1)).toBe("line 29");
  });

  it("follows the box as it scrolls down and back up", () => {
    const box = expand();
    for (const [scrollTop, line] of [
      [40_000, "line 1428"],
      [3000 * 28, "line 2999"],
      [0, "line 0"],
    ] as const) {
      box.scrollTop = scrollTop;
      fireEvent.scroll(box);
      const lines = shownLines(box);
      expect(lines).toContain(line);
      // The box and a block above and below it: at most five blocks.
      expect(lines.length).toBeLessThanOrEqual(50);
    }
  });
});

// A box its rows fill is fixed and contained, so WebKit lays out only what scrolls inside it;
// a shorter transcript must keep the height of its rows, not a fixed box with space below.
describe("the expanded transcript's box", () => {
  it.each([
    { rows: 3000, height: "560px", contain: "strict" },
    { rows: 20, height: "560px", contain: "strict" },
    { rows: 19, height: "", contain: "" },
  ])("with $rows rows: height '$height', contain '$contain'", ({ rows, height, contain }) => {
    const box = expand(segments.slice(0, rows));
    expect(box.style.height).toBe(height);
    expect(box.style.contain).toBe(contain);
    expect(box.style.maxHeight).toBe(height === "" ? "560px" : "");
  });
});
