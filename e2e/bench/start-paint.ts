// Start-up as a user sees it, from exec to pixels on the display, side by side with a bare
// GTK + WebKitGTK window, alternating in one run. Prints figures, asserts nothing.
//
// The app starts with a stored sign-in, so it shows the splash while the service checks the
// token, then the main view and the home screen. Paint times come from the X display itself:
// small patches are watched until they show the splash's logo tile, the sidebar's logo tile
// (the main view), and the home screen's record button, once as it begins to fade in and once
// fully drawn. The bare window paints a green tile where the splash has its logo; it is drawn
// the way the app is (without compositing layers unless ZUB_COMPOSITING=1), so it is the floor.
//
//   npx tsx bench/start-paint.ts [runs]

import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { appBinary, appEnvironment, displaySize } from "../rig/app-rig.ts";
import { signInInBrowser } from "../rig/browser-sign-in.ts";
import { demoAccount } from "../rig/call-rig.ts";
import { startDisplay, startSessionBus } from "../rig/display.ts";
import { startLocalService } from "../rig/local-service.ts";
import { descendantsOf, start, stop } from "../rig/processes.ts";
import { buildBareWindow } from "./bare-window/build.ts";
import { bareWindowEnvironment, drawingNote } from "./bare-window/drawn-like-app.ts";
import { recordFigures } from "./figures.ts";

const runs = Number(process.argv[2] ?? 5);
const window = { width: 1200, height: 800 };
const origin = { x: (displaySize.width - window.width) / 2, y: (displaySize.height - window.height) / 2 };

// 8 × 8 patches in window coordinates, each on green beside a white letter or dot: the splash's
// 64 px tile centred 24 px above the window's centre, the sidebar's tile at the top left, and
// the record button's ring left of its dot (green there also while the button rises into place).
type Patch = { x: number; y: number; kind: "green" | "tinted" };
const SPLASH: Patch = { x: window.width / 2 - 28, y: window.height / 2 - 28, kind: "green" };
const APP_PATCHES = {
  "splash painted": SPLASH,
  "main view painted": { x: 14, y: 40, kind: "green" },
  "home screen begins to show": { x: 323, y: 321, kind: "tinted" },
  "home screen fully drawn": { x: 323, y: 321, kind: "green" },
} satisfies Record<string, Patch>;
const BARE_PATCHES = { "first paint": SPLASH } satisfies Record<string, Patch>;

type Timings = Map<string, number>; // what -> ms after exec

// Runs `binary` and times each patch's first appearance and the "Page load finished" line.
async function timeStart(binary: string, args: string[], env: Record<string, string>, patches: Record<string, Patch>): Promise<Timings> {
  const specs = Object.entries(patches).map(([name, at]) => `${name.replaceAll(" ", "_")}:${origin.x + at.x}:${origin.y + at.y}:8:${at.kind}`);
  const watcher = spawn("python3", [join(import.meta.dirname, "watch-paint.py"), "15", ...specs], {
    env: { ...process.env, DISPLAY: env.DISPLAY },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const seen = new Map<string, number>();
  let watching!: () => void;
  const ready = new Promise<void>((resolve) => (watching = resolve));
  createInterface({ input: watcher.stdout }).on("line", (line) => {
    if (line === "ready") return watching();
    const [name, at] = line.split(" ");
    if (Number.isFinite(Number(at))) seen.set(name.replaceAll("_", " "), Number(at));
  });
  const watched = new Promise((resolve) => watcher.on("exit", resolve));
  await ready;

  const began = Date.now();
  const child = start(binary, args, { env });
  try {
    const loaded = child.output.waitFor(/Page load finished/, 15_000).then(() => Date.now() - began, () => NaN);
    await watched;
    const timings: Timings = new Map([["load-finished", await loaded]]);
    for (const [name, at] of seen) timings.set(name, at - began);
    return timings;
  } finally {
    const below = child.child.pid ? descendantsOf(child.child.pid) : [];
    await stop(child.child.pid);
    for (const pid of below) await stop(pid, 500);
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function collect(into: Map<string, number[]>, timings: Timings): string {
  for (const [what, ms] of timings) if (Number.isFinite(ms)) into.set(what, [...(into.get(what) ?? []), ms]);
  return [...timings].map(([what, ms]) => `${what} ${Number.isFinite(ms) ? ms : "-"}`).join(", ");
}

async function main() {
  const work = mkdtempSync(join(tmpdir(), "zub-start-bench-"));
  const bare = buildBareWindow(join(work, "bare-window"));
  const display = await startDisplay(displaySize.width, displaySize.height);
  const bus = await startSessionBus();
  const service = await startLocalService({ seed: true });
  const app = new Map<string, number[]>();
  const yardstick = new Map<string, number[]>();
  try {
    const env = { ...appEnvironment(mkdtempSync(join(work, "home-")), display, bus), ZUB_SERVICE_URL: service.url };
    // Signs in once by the service's link; every measured start then finds the stored sign-in.
    const link = await signInInBrowser(`${service.url}/desktop-auth`, demoAccount);
    const first = await timeStart(appBinary, [link], env, APP_PATCHES);
    if (!first.has("home screen fully drawn")) throw new Error("the home screen never showed after signing in; are the patches still where the screen draws?");
    for (let run = 1; run <= runs; run++) {
      const bareRun = collect(yardstick, await timeStart(bare, [], bareWindowEnvironment(env), BARE_PATCHES));
      const appRun = collect(app, await timeStart(appBinary, [], env, APP_PATCHES));
      console.log(`run ${run}: bare ${bareRun} | app ${appRun}`);
    }
  } finally {
    await service.close();
    await bus.close();
    await display.close();
    rmSync(work, { recursive: true, force: true });
  }

  const bareLoad = median(yardstick.get("load-finished") ?? [NaN]);
  console.log("");
  console.log(`start-up with a stored sign-in, medians over ${runs} runs, ms after exec (and as a multiple of the bare window's load-finished); ${drawingNote}:`);
  const row = (label: string, times: number[] | undefined) =>
    console.log(`  ${label.padEnd(40)} ${times ? `${String(median(times)).padStart(6)} ms  ${(median(times) / bareLoad).toFixed(2)}x  (seen in ${times.length} of ${runs})` : "not seen"}`);
  for (const what of ["load-finished", ...Object.keys(BARE_PATCHES)]) row(`bare window ${what}`, yardstick.get(what));
  for (const what of ["load-finished", ...Object.keys(APP_PATCHES)]) row(`app ${what}`, app.get(what));
  const appMedian = (what: string) => median(app.get(what) ?? [NaN]);
  recordFigures("start-paint", [
    { id: "start.load-finished", value: appMedian("load-finished"), unit: "ms", floor: bareLoad },
    { id: "start.splash-painted", value: appMedian("splash painted"), unit: "ms", floor: bareLoad },
  ]);
}

main().catch((error) => {
  console.error(`start bench failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
