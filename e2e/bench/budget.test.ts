// The budget table's reading of recorded figures: the latest run of a figure wins, a line cut
// short is skipped, and each row's ratio and verdict follow its kind of goal.
import { describe, expect, it } from "vitest";
import { budgetRows, latestFigures, type Row } from "./budget.ts";
import type { RecordedFigure } from "./figures.ts";

const line = (figure: Partial<RecordedFigure> & Pick<RecordedFigure, "id" | "value">) =>
  JSON.stringify({ unit: "MiB", bench: "test", at: "2026-01-01T00:00:00.000Z", ...figure });

const rowOf = (figures: string, label: string): Row => {
  const row = budgetRows(latestFigures(figures)).find((each) => each.figure.trim() === label);
  if (!row) throw new Error(`no row "${label}"`);
  return row;
};

describe("latestFigures", () => {
  it("keeps each figure's latest run and skips a line a stopped bench cut short", () => {
    const text = [
      line({ id: "home.tree-pss", value: 300, at: "2026-01-02T00:00:00.000Z" }),
      line({ id: "home.tree-pss", value: 250, at: "2026-01-01T00:00:00.000Z" }),
      "",
      `{"id":"home.web-pss","value":`,
    ].join("\n");
    const figures = latestFigures(text);
    expect(figures.get("home.tree-pss")?.value).toBe(300);
    expect(figures.has("home.web-pss")).toBe(false);
  });
});

describe("budgetRows", () => {
  it.each([
    { case: "a ratio goal met", figure: { id: "home.tree-pss", value: 230, floor: 200 }, label: "home screen: PSS of the whole tree", ratio: "1.15×", met: "yes" },
    { case: "a ratio goal missed", figure: { id: "home.tree-pss", value: 260, floor: 200 }, label: "home screen: PSS of the whole tree", ratio: "1.30×", met: "no" },
    { case: "a ratio goal without a floor", figure: { id: "home.tree-pss", value: 260 }, label: "home screen: PSS of the whole tree", ratio: "—", met: "—" },
    { case: "a value goal met, shown beside its floor", figure: { id: "endurance.web-anon-growth", value: 4.2, floor: 3.9, unit: "%" }, label: "long call: web anon growth, minute 2 to end", ratio: "1.08×", met: "yes" },
    { case: "a value goal missed", figure: { id: "transcript.median-scroll-frame", value: 60, unit: "ms" }, label: "3,000-segment transcript: median scroll frame", ratio: "—", met: "no" },
    { case: "a figure reported beside its floor", figure: { id: "home.web-pss", value: 75.1, floor: 50.8 }, label: "of which the web process", ratio: "1.48×", met: "—" },
    { case: "a floor that grew not at all", figure: { id: "endurance.web-anon-growth-mib", value: 9.9, floor: 0 }, label: "long call: web anon growth (MiB), minute 2 to end", ratio: "—", met: "—" },
  ])("judges $case", ({ figure, label, ratio, met }) => {
    const rows = budgetRows(latestFigures(line(figure))).filter((row) => row.figure.trim() === label && row.value !== "—");
    expect(rows).toHaveLength(1);
    expect({ ratio: rows[0].ratio, met: rows[0].met }).toEqual({ ratio, met });
  });

  it("shows a figure no bench recorded as a dash in every column but its goal", () => {
    expect(rowOf("", "3,000-segment transcript: median scroll frame")).toEqual({
      figure: "3,000-segment transcript: median scroll frame",
      value: "—",
      floor: "—",
      ratio: "—",
      goal: "≤ 16 ms",
      met: "—",
    });
  });
});
