// Start-up time and memory of the desktop host, printed as figures (no pass/fail).
//
// Start-up: from exec to the page's load-finished (the host's "Page load finished" log
// line), median of several runs. Memory: RSS and PSS of the app and each of its web-view
// child processes once the page has loaded and settled.
//
//   npx tsx bench/host-startup.ts [runs]

import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { appBinary, appEnvironment } from "../rig/app-rig.ts";
import { startDisplay, startSessionBus } from "../rig/display.ts";
import { start, stop } from "../rig/processes.ts";

const runs = Number(process.argv[2] ?? 7);
const settleMs = 2000;

interface Memory {
  pid: number;
  name: string;
  rssKiB: number;
  pssKiB: number;
}

function readKiB(text: string, field: string): number {
  const match = text.match(new RegExp(`^${field}:\\s+(\\d+) kB`, "m"));
  return match ? Number(match[1]) : NaN;
}

function memoryOf(pid: number): Memory {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  let pss = NaN;
  try {
    pss = readKiB(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"), "Pss");
  } catch {
    // smaps_rollup needs a recent kernel; PSS stays unknown
  }
  return { pid, name: status.match(/^Name:\s+(.*)$/m)?.[1] ?? "?", rssKiB: readKiB(status, "VmRSS"), pssKiB: pss };
}

// The app and every process below it (web and network processes, sandbox wrappers).
function processTree(root: number): number[] {
  const parents = new Map<number, number[]>();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const ppid = Number(readFileSync(`/proc/${entry}/status`, "utf8").match(/^PPid:\s+(\d+)/m)?.[1]);
      parents.set(ppid, [...(parents.get(ppid) ?? []), Number(entry)]);
    } catch {
      // the process ended meanwhile
    }
  }
  const found: number[] = [];
  const visit = (pid: number) => {
    found.push(pid);
    for (const child of parents.get(pid) ?? []) visit(child);
  };
  visit(root);
  return found;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (kib: number) => (Number.isNaN(kib) ? "n/a" : `${(kib / 1024).toFixed(1)} MiB`);

async function main() {
  const display = await startDisplay();
  const bus = await startSessionBus();
  const home = mkdtempSync(join(tmpdir(), "zub-bench-"));
  const env = appEnvironment(home, display, bus);
  const startups: number[] = [];
  let lastMemory: Memory[] = [];
  try {
    for (let run = 1; run <= runs; run++) {
      const began = performance.now();
      const app = start(appBinary, [], { env });
      await app.output.waitFor(/Page load finished/, 30_000, "the page to finish loading");
      const elapsed = performance.now() - began;
      startups.push(elapsed);
      await new Promise((resolve) => setTimeout(resolve, settleMs));
      lastMemory = processTree(app.child.pid!).map(memoryOf);
      console.log(`run ${run}: load finished ${elapsed.toFixed(0)} ms after exec`);
      await stop(app.child.pid);
      for (const pid of lastMemory.map((m) => m.pid)) await stop(pid, 500);
    }
  } finally {
    await bus.close();
    await display.close();
    rmSync(home, { recursive: true, force: true });
  }

  console.log("");
  console.log(`start-up (exec -> load-finished): median ${median(startups).toFixed(0)} ms over ${runs} runs, ` +
    `min ${Math.min(...startups).toFixed(0)} ms, max ${Math.max(...startups).toFixed(0)} ms`);
  console.log(`memory ${settleMs / 1000} s after load-finished (last run):`);
  for (const m of lastMemory) console.log(`  ${m.name.padEnd(22)} pid ${String(m.pid).padEnd(8)} RSS ${mib(m.rssKiB).padStart(10)}  PSS ${mib(m.pssKiB).padStart(10)}`);
  const sum = (key: "rssKiB" | "pssKiB") => lastMemory.reduce((total, m) => total + (Number.isNaN(m[key]) ? 0 : m[key]), 0);
  console.log(`  ${"total".padEnd(36)} RSS ${mib(sum("rssKiB")).padStart(10)}  PSS ${mib(sum("pssKiB")).padStart(10)}`);
}

main().catch((error) => {
  console.error(`host-bench failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
