// A bench's figures as JSON lines, for the budget table (bench/budget.ts). Each bench still
// prints its own report; when ZUB_BENCH_FIGURES names a file, every figure it records is also
// appended there, one JSON object a line, so the table reads them instead of measuring again.

import { appendFileSync, mkdirSync } from "node:fs";
import { dirname } from "node:path";

export interface Figure {
  /** A stable key the budget table looks up, e.g. "home.tree-pss". */
  id: string;
  value: number;
  unit: string;
  /** The same figure of the bare WebKitGTK window measured in the same run, where there is one. */
  floor?: number;
}

export interface RecordedFigure extends Figure {
  bench: string;
  at: string;
}

export function recordFigures(bench: string, figures: Figure[]): void {
  const file = process.env.ZUB_BENCH_FIGURES;
  if (!file) return;
  mkdirSync(dirname(file), { recursive: true });
  const at = new Date().toISOString();
  const lines = figures.filter((figure) => Number.isFinite(figure.value)).map((figure) => JSON.stringify({ ...figure, bench, at }));
  if (lines.length > 0) appendFileSync(file, lines.join("\n") + "\n");
}
