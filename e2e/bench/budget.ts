// The performance budget at a glance: every figure the benches record (bench/figures.ts),
// beside its floor (the bare WebKitGTK window drawn the same way, measured in the same run),
// the ratio to that floor and the goal. A figure no bench has recorded shows "—".
//
//   npx tsx bench/budget.ts [figures.jsonl]     (build/bench/figures.jsonl by default)
//
// `make bench-budget` runs the benches with ZUB_BENCH_FIGURES set, then prints this table.

import { existsSync, readFileSync } from "node:fs";
import { loadavg } from "node:os";
import { join } from "node:path";
import type { RecordedFigure } from "./figures.ts";

interface Goal {
  id: string;
  label: string;
  /** "ratio": the figure over its floor must stay at or under `limit`; "value": the figure itself. */
  on: "ratio" | "value";
  limit: number;
  /** How the goal reads in the table. */
  text: string;
}

/** A figure shown for comparing, with no goal of its own to meet. */
const REPORT = { on: "value", limit: Infinity } as const;

const GOALS: Goal[] = [
  { id: "endurance.web-anon-growth", label: "long call: web anon growth, minute 2 to end", on: "value", limit: 5, text: "< 5 %" },
  { id: "endurance.web-pss-growth", label: "long call: web PSS growth, minute 2 to end", on: "value", limit: 5, text: "< 5 %" },
  { id: "endurance.web-anon-growth-mib", label: "long call: web anon growth (MiB), minute 2 to end", ...REPORT, text: "beside the fed floor" },
  { id: "call-cpu.web-speaking", label: "call CPU: web process, speaking", on: "ratio", limit: 1.5, text: "≤ 1.5× floor" },
  { id: "call-cpu.web-silent", label: "call CPU: web process, silent", on: "ratio", limit: 1.5, text: "≤ 1.5× floor" },
  { id: "call-cpu.app-speaking", label: "call CPU: app process, speaking", on: "value", limit: 1.5, text: "≤ 1.5 % of a core" },
  { id: "call-cpu.app-silent", label: "call CPU: app process, silent", on: "value", limit: 1.5, text: "≤ 1.5 % of a core" },
  { id: "library.keystroke-cpu", label: "library (400 calls): web CPU per keystroke", on: "value", limit: 16, text: "≤ 16 ms" },
  { id: "library.keystroke-worst", label: "library (400 calls): keystroke to next frame, worst", on: "value", limit: 16, text: "≤ 16 ms" },
  { id: "transcript.expand", label: "3,000-segment transcript: expand to drawn", on: "value", limit: 150, text: "≤ 150 ms" },
  { id: "transcript.worst-scroll-frame", label: "3,000-segment transcript: worst scroll frame", on: "value", limit: 32, text: "≤ 32 ms" },
  // Half the worst frame's budget: a scroll whose typical frame misses the display's 16 ms is not smooth.
  { id: "transcript.median-scroll-frame", label: "3,000-segment transcript: median scroll frame", on: "value", limit: 16, text: "≤ 16 ms" },
  { id: "home.tree-pss", label: "home screen: PSS of the whole tree", on: "ratio", limit: 1.15, text: "≤ 1.15× floor" },
  { id: "home.program-pss", label: "  of which the program process", ...REPORT, text: "beside the floor" },
  { id: "home.web-pss", label: "  of which the web process", ...REPORT, text: "beside the floor" },
  { id: "home.network-pss", label: "  of which the network process", ...REPORT, text: "beside the floor" },
  { id: "start.load-finished", label: "start: exec to load-finished", on: "ratio", limit: 1.15, text: "≤ 1.15× floor" },
  { id: "start.splash-painted", label: "start: exec to splash painted", on: "ratio", limit: 1.2, text: "≤ 1.2× floor load-finished" },
  { id: "bundle.raw-kb", label: "UI bundle, raw", on: "value", limit: Infinity, text: "before and after" },
  { id: "bundle.gzip-kb", label: "UI bundle, gzip", on: "value", limit: Infinity, text: "before and after" },
  { id: "make-test.minutes", label: "first make test, fresh 2-core machine", on: "value", limit: 20, text: "≤ 20 min" },
];

export interface Row {
  figure: string;
  value: string;
  floor: string;
  ratio: string;
  goal: string;
  met: string;
}

const NONE = "—";
const show = (value: number, unit: string) => `${value >= 100 ? value.toFixed(0) : value.toFixed(1)} ${unit}`;

/** The latest recorded value of each figure wins, so one file can collect several runs. */
export function latestFigures(text: string): Map<string, RecordedFigure> {
  const latest = new Map<string, RecordedFigure>();
  for (const line of text.split("\n")) {
    if (line.trim() === "") continue;
    let figure: RecordedFigure;
    try {
      figure = JSON.parse(line) as RecordedFigure;
    } catch {
      continue; // a line cut short by a bench that was stopped
    }
    const known = latest.get(figure.id);
    if (!known || known.at <= figure.at) latest.set(figure.id, figure);
  }
  return latest;
}

export function budgetRows(figures: Map<string, RecordedFigure>): Row[] {
  return GOALS.map((goal) => {
    const figure = figures.get(goal.id);
    if (!figure) return { figure: goal.label, value: NONE, floor: NONE, ratio: NONE, goal: goal.text, met: NONE };
    const hasFloor = figure.floor !== undefined && Number.isFinite(figure.floor) && figure.floor > 0;
    const ratio = hasFloor ? figure.value / figure.floor! : undefined;
    const judged = goal.on === "ratio" ? ratio : figure.value;
    const met = judged === undefined || goal.limit === Infinity ? NONE : judged <= goal.limit ? "yes" : "no";
    return {
      figure: goal.label,
      value: show(figure.value, figure.unit),
      floor: hasFloor ? show(figure.floor!, figure.unit) : NONE,
      ratio: ratio === undefined ? NONE : `${ratio.toFixed(2)}×`,
      goal: goal.text,
      met,
    };
  });
}

export function formatTable(rows: Row[]): string {
  const header: Row = { figure: "figure", value: "value", floor: "floor", ratio: "ratio", goal: "goal", met: "met" };
  const columns = Object.keys(header) as (keyof Row)[];
  const widths = columns.map((column) => Math.max(...[header, ...rows].map((row) => row[column].length)));
  const line = (row: Row) => columns.map((column, index) => row[column].padEnd(widths[index])).join("  ").trimEnd();
  return [line(header), widths.map((width) => "-".repeat(width)).join("  "), ...rows.map(line)].join("\n");
}

if (process.argv[1]?.endsWith("budget.ts")) {
  const file = process.argv[2] ?? join(import.meta.dirname, "../../build/bench/figures.jsonl");
  const figures = existsSync(file) ? latestFigures(readFileSync(file, "utf8")) : new Map<string, RecordedFigure>();
  const [one, five] = loadavg();
  console.log(`performance budget from ${file} (load average now ${one.toFixed(1)}, ${five.toFixed(1)} over 5 min; figures depend on the machine's load):`);
  console.log(formatTable(budgetRows(figures)));
}
