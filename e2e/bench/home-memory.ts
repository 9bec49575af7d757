// Memory and idle CPU of the app on its signed-in home screen, side by side with a bare GTK +
// WebKitGTK window that loads a one-line page, alternating in one run on one display. Prints
// figures, asserts nothing.
//
// For each process tree, once the page has loaded and settled: anonymous memory (RssAnon) of
// the web process, PSS of the whole tree, and the tree's CPU over an idle stretch as a share
// of one core. The app signs in by the local service's own link, so the home screen shows the
// seeded account's calls, meetings and practice.
//
//   npx tsx bench/home-memory.ts [runs]
//
// HOME_MEMORY_MAPS=1 also prints, from the last run, where the program process's PSS sits
// (its largest mappings by file, anonymous memory and heap) beside the bare window's, and its
// threads: what the app's own process holds that a bare window does not.

import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { appBinary, appEnvironment } from "../rig/app-rig.ts";
import { signInInBrowser } from "../rig/browser-sign-in.ts";
import { demoAccount } from "../rig/call-rig.ts";
import { startDisplay, startSessionBus } from "../rig/display.ts";
import { startLocalService } from "../rig/local-service.ts";
import { descendantsOf, start, stop } from "../rig/processes.ts";
import { buildBareWindow } from "./bare-window/build.ts";
import { bareWindowEnvironment, drawingNote } from "./bare-window/drawn-like-app.ts";
import { recordFigures } from "./figures.ts";
import { CLOCK_TICKS_PER_SECOND, cpuTicks } from "./process-stats.ts";

const runs = Number(process.argv[2] ?? 3);
const SETTLE_MS = 6000; // the home screen's queries answered and its entrance animations done
const IDLE_MS = 10_000;

interface Sample {
  webAnonKiB: number;
  treePssKiB: number;
  /** PSS by part of the tree: the program itself, its web process, its network process. */
  pssByPart: Record<Part, number>;
  idleCpuPercent: number;
  idleByProcess: string;
  startMs: number;
  /** The program process's PSS by mapping (file, "[anon]", "[heap]"…) and its threads, when asked for. */
  programMaps?: { pssByMapping: Map<string, number>; threads: string[] };
}

const showMaps = process.env.HOME_MEMORY_MAPS === "1";

function pssByMapping(pid: number): Map<string, number> {
  const byName = new Map<string, number>();
  let name = "";
  for (const line of read(`/proc/${pid}/smaps`).split("\n")) {
    const mapping = line.match(/^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/);
    if (mapping) name = mapping[1] || "[anon]";
    else if (line.startsWith("Pss:")) byName.set(name, (byName.get(name) ?? 0) + kib(line, "Pss"));
  }
  return byName;
}

function threadNames(pid: number): string[] {
  try {
    return readdirSync(`/proc/${pid}/task`).map((task) => read(`/proc/${pid}/task/${task}/comm`).trim());
  } catch {
    return [];
  }
}

function kib(text: string, field: string): number {
  const match = text.match(new RegExp(`^${field}:\\s+(\\d+) kB`, "m"));
  return match ? Number(match[1]) : 0;
}

function read(path: string): string {
  try {
    return readFileSync(path, "utf8");
  } catch {
    return ""; // the process ended meanwhile
  }
}

const tree = (root: number) => [root, ...descendantsOf(root)];

// Where the tree's memory sits: the gap to the bare window is the page's own (web) or the
// program's libraries and state (program).
const PARTS = ["program", "web", "network"] as const;
type Part = (typeof PARTS)[number];
const partOf = (name: string): Part =>
  name.startsWith("WebKitWebProces") ? "web" : name.startsWith("WebKitNetworkPr") ? "network" : "program";
const comm = (pid: number) => read(`/proc/${pid}/comm`).trim();

async function measure(binary: string, args: string[], env: Record<string, string>): Promise<Sample> {
  const began = performance.now();
  const child = start(binary, args, { env });
  try {
    await child.output.waitFor(/Page load finished/, 60_000, "the page to finish loading");
    const startMs = performance.now() - began;
    await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
    const pids = tree(child.child.pid!);
    const before = pids.map(cpuTicks);
    await new Promise((resolve) => setTimeout(resolve, IDLE_MS));
    const shares = pids.map((pid, index) => ((cpuTicks(pid) - before[index]) / CLOCK_TICKS_PER_SECOND / (IDLE_MS / 1000)) * 100);
    const idleCpuPercent = shares.reduce((sum, share) => sum + share, 0);
    const idleByProcess = pids.map((pid, index) => `${comm(pid)} ${shares[index].toFixed(1)}`).filter((entry) => !entry.endsWith(" 0.0")).join(", ");
    const web = pids.find((pid) => comm(pid).startsWith("WebKitWebProces"));
    const pssByPart: Record<Part, number> = { program: 0, web: 0, network: 0 };
    for (const pid of pids) pssByPart[partOf(comm(pid))] += kib(read(`/proc/${pid}/smaps_rollup`), "Pss");
    const program = child.child.pid!;
    return {
      programMaps: showMaps ? { pssByMapping: pssByMapping(program), threads: threadNames(program) } : undefined,
      webAnonKiB: web ? kib(read(`/proc/${web}/status`), "RssAnon") : NaN,
      treePssKiB: PARTS.reduce((sum, part) => sum + pssByPart[part], 0),
      pssByPart,
      idleCpuPercent,
      idleByProcess,
      startMs,
    };
  } finally {
    const pids = tree(child.child.pid!);
    await stop(child.child.pid);
    for (const pid of pids) await stop(pid, 500);
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (value: number) => `${(value / 1024).toFixed(1)} MiB`;

async function main() {
  const work = mkdtempSync(join(tmpdir(), "zub-home-bench-"));
  const bare = buildBareWindow(join(work, "bare-window"));

  const display = await startDisplay();
  const bus = await startSessionBus();
  const service = await startLocalService({ seed: true });
  const samples: Record<"app" | "bare", Sample[]> = { app: [], bare: [] };
  try {
    for (let run = 1; run <= runs; run++) {
      const home = mkdtempSync(join(work, "home-"));
      // WEBKIT_* and JSC_* settings given to the bench reach both windows, for experiments such
      // as JSC_useJIT=0. The bare window is drawn the way the app is: without compositing layers,
      // or with them for both when ZUB_COMPOSITING=1. ZUB_WEBKIT_MEMORY=default gives the app
      // WebKit's own memory choices (the bare window always has them).
      const passed = Object.fromEntries(Object.entries(process.env).filter(([name]) => /^(WEBKIT|JSC)_|^ZUB_(COMPOSITING|WEBKIT_MEMORY)$/.test(name))) as Record<string, string>;
      const env = { ...appEnvironment(home, display, bus), ...passed, ZUB_SERVICE_URL: service.url };
      const link = await signInInBrowser(`${service.url}/desktop-auth`, demoAccount);
      samples.bare.push(await measure(bare, [], bareWindowEnvironment(env)));
      samples.app.push(await measure(appBinary, [link], env));
      const [a, b] = [samples.app.at(-1)!, samples.bare.at(-1)!];
      console.log(`run ${run}: app web anon ${mib(a.webAnonKiB)}, tree PSS ${mib(a.treePssKiB)}, idle ${a.idleCpuPercent.toFixed(1)} % (${a.idleByProcess}) | ` +
        `bare web anon ${mib(b.webAnonKiB)}, tree PSS ${mib(b.treePssKiB)}, idle ${b.idleCpuPercent.toFixed(1)} %`);
    }
  } finally {
    await service.close();
    await bus.close();
    await display.close();
    rmSync(work, { recursive: true, force: true });
  }

  const row = (label: string, pick: (s: Sample) => number, show: (v: number) => string) => {
    const [a, b] = [median(samples.app.map(pick)), median(samples.bare.map(pick))];
    console.log(`  ${label.padEnd(30)} ${show(a).padStart(10)}  ${show(b).padStart(10)}  ${(a / b).toFixed(2)}x  (${show(a - b)} more)`);
  };
  console.log("");
  console.log(`signed-in home screen vs bare window, medians over ${runs} runs (${SETTLE_MS / 1000} s settle, ${IDLE_MS / 1000} s idle); ${drawingNote}:`);
  console.log(`  ${"".padEnd(30)} ${"app".padStart(10)}  ${"bare".padStart(10)}`);
  row("web process anonymous memory", (s) => s.webAnonKiB, mib);
  row("PSS of the whole tree", (s) => s.treePssKiB, mib);
  for (const part of PARTS) row(`  of which the ${part} process`, (s) => s.pssByPart[part], mib);
  row("idle CPU, share of one core %", (s) => s.idleCpuPercent, (v) => v.toFixed(1));
  row("exec -> load-finished ms", (s) => s.startMs, (v) => v.toFixed(0));
  if (showMaps) printProgramMaps(samples.app.at(-1)?.programMaps, samples.bare.at(-1)?.programMaps);
  recordFigures("home-memory", [
    { id: "home.tree-pss", value: median(samples.app.map((s) => s.treePssKiB)) / 1024, unit: "MiB", floor: median(samples.bare.map((s) => s.treePssKiB)) / 1024 },
    ...PARTS.map((part) => ({
      id: `home.${part}-pss`,
      value: median(samples.app.map((s) => s.pssByPart[part])) / 1024,
      unit: "MiB",
      floor: median(samples.bare.map((s) => s.pssByPart[part])) / 1024,
    })),
  ]);
}

// The mappings where the app's program process holds the most PSS, beside the bare window's
// same mapping (the program's own file shown as "(the program)" on both sides).
function printProgramMaps(app: Sample["programMaps"], bare: Sample["programMaps"]) {
  if (!app || !bare) return;
  const own = (maps: Map<string, number>, program: string) => new Map([...maps].map(([name, pss]) => [name === program ? "(the program)" : name, pss]));
  const appMaps = own(app.pssByMapping, appBinary);
  const bareMaps = own(bare.pssByMapping, [...bare.pssByMapping.keys()].find((name) => name.endsWith("/bare-window")) ?? "");
  const names = [...new Set([...appMaps.keys(), ...bareMaps.keys()])];
  const gap = (name: string) => (appMaps.get(name) ?? 0) - (bareMaps.get(name) ?? 0);
  console.log("");
  console.log("program process PSS by mapping, last run (app, bare, app minus bare), the 20 largest gaps:");
  for (const name of names.sort((a, b) => gap(b) - gap(a)).slice(0, 20)) {
    console.log(`  ${mib(appMaps.get(name) ?? 0).padStart(10)}  ${mib(bareMaps.get(name) ?? 0).padStart(10)}  ${mib(gap(name)).padStart(10)}  ${name}`);
  }
  const count = (threads: string[]) => [...threads.reduce((byName, name) => byName.set(name, (byName.get(name) ?? 0) + 1), new Map<string, number>())]
    .map(([name, n]) => (n > 1 ? `${name} ×${n}` : name)).join(", ");
  console.log(`  threads: app ${app.threads.length} (${count(app.threads)}); bare ${bare.threads.length} (${count(bare.threads)})`);
}

main().catch((error) => {
  console.error(`home memory bench failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
