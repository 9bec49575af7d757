// Start-up as a user sees it, from exec to pixels on the display, side by side with a bare
// GTK + WebKitGTK window's exec -> load-finished, alternating in one run. Prints figures,
// asserts nothing.
//
// The app starts with a stored sign-in, so it shows the splash while the service checks the
// token and then the home screen. Paint times come from the X display itself: small patches
// are watched until they show the splash's logo tile, the sidebar's logo tile (the main view)
// and the home screen's record button (its data loaded).
//
//   npx tsx bench/start-paint.ts [runs]

import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { appBinary, appEnvironment, displaySize } from "../rig/app-rig.ts";
import { signInInBrowser } from "../rig/browser-sign-in.ts";
import { demoAccount } from "../rig/call-rig.ts";
import { startDisplay, startSessionBus } from "../rig/display.ts";
import { startLocalService } from "../rig/local-service.ts";
import { descendantsOf, start, stop } from "../rig/processes.ts";
import { buildBareWindow } from "./bare-window/build.ts";

const runs = Number(process.argv[2] ?? 5);
const window = { width: 1200, height: 800 };
const origin = { x: (displaySize.width - window.width) / 2, y: (displaySize.height - window.height) / 2 };
// Patches in window coordinates (top-left corner, 8 × 8): the splash's tile sits 24 px above
// the window's centre; the sidebar tile at its top left; the record button's green ring above
// its white dot.
const PATCHES = {
  splash: { x: window.width / 2 - 4, y: window.height / 2 - 28 },
  "main view": { x: 28, y: 32 },
  "home screen": { x: 339, y: 299 },
};
type Mark = keyof typeof PATCHES;

// Starts the watcher and resolves once it watches; `seen` settles with each patch's epoch ms.
async function watchPaint(display: string, timeoutS: number): Promise<{ seen: Promise<Map<Mark, number>> }> {
  const specs = Object.entries(PATCHES).map(([name, at]) => `${name}:${origin.x + at.x}:${origin.y + at.y}:8:green`);
  const child = spawn("python3", [join(import.meta.dirname, "watch-paint.py"), String(timeoutS), ...specs], {
    env: { ...process.env, DISPLAY: display },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const lines = createInterface({ input: child.stdout });
  const seen = new Map<Mark, number>();
  let ready!: () => void;
  const watching = new Promise<void>((resolve) => (ready = resolve));
  const done = new Promise<Map<Mark, number>>((resolve) => {
    lines.on("line", (line) => {
      if (line === "ready") return ready();
      const cut = line.lastIndexOf(" ");
      const at = Number(line.slice(cut + 1));
      if (Number.isFinite(at)) seen.set(line.slice(0, cut) as Mark, at);
    });
    child.on("exit", () => resolve(seen));
  });
  await watching;
  return { seen: done };
}

async function stopTree(pid: number | undefined): Promise<void> {
  if (!pid) return;
  const below = descendantsOf(pid);
  await stop(pid);
  for (const child of below) await stop(child, 500);
}

async function bareLoadFinished(bare: string, env: Record<string, string>): Promise<number> {
  const began = Date.now();
  const child = start(bare, [], { env });
  try {
    await child.output.waitFor(/Page load finished/, 60_000, "the bare page to finish loading");
    return Date.now() - began;
  } finally {
    await stopTree(child.child.pid);
  }
}

async function appPaints(env: Record<string, string>, display: string, args: string[] = []): Promise<Map<Mark, number>> {
  const watcher = await watchPaint(display, 30);
  const began = Date.now();
  const child = start(appBinary, args, { env });
  try {
    const seen = await watcher.seen;
    return new Map([...seen].map(([mark, at]) => [mark, at - began]));
  } finally {
    await stopTree(child.child.pid);
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const work = mkdtempSync(join(tmpdir(), "zub-start-bench-"));
  const bare = buildBareWindow(join(work, "bare-window"));
  const display = await startDisplay(displaySize.width, displaySize.height);
  const bus = await startSessionBus();
  const service = await startLocalService({ seed: true });
  const bareTimes: number[] = [];
  const appTimes = new Map<Mark, number[]>(Object.keys(PATCHES).map((mark) => [mark as Mark, []]));
  try {
    const env = { ...appEnvironment(mkdtempSync(join(work, "home-")), display, bus), ZUB_SERVICE_URL: service.url };
    // Signs in once by the service's link; every measured start then finds the stored sign-in.
    const first = await appPaints(env, display.name, [await signInInBrowser(`${service.url}/desktop-auth`, demoAccount)]);
    if (!first.has("home screen")) throw new Error("the home screen never showed after signing in; are the patches still where the screen draws?");
    for (let run = 1; run <= runs; run++) {
      bareTimes.push(await bareLoadFinished(bare, env));
      const paints = await appPaints(env, display.name);
      for (const [mark, ms] of paints) appTimes.get(mark)!.push(ms);
      const shown = [...appTimes.keys()].map((mark) => `${mark} ${paints.get(mark)?.toFixed(0) ?? "not seen"} ms`).join(", ");
      console.log(`run ${run}: bare load-finished ${bareTimes.at(-1)} ms | app ${shown}`);
    }
  } finally {
    await service.close();
    await bus.close();
    await display.close();
    rmSync(work, { recursive: true, force: true });
  }

  const bareMedian = median(bareTimes);
  console.log("");
  console.log(`start-up with a stored sign-in, medians over ${runs} runs (exec -> first pixels of each):`);
  console.log(`  ${"bare window load-finished".padEnd(34)} ${String(bareMedian).padStart(6)} ms`);
  for (const [mark, times] of appTimes) {
    if (times.length === 0) {
      console.log(`  ${`app ${mark} painted`.padEnd(34)} not seen`);
      continue;
    }
    const ms = median(times);
    console.log(`  ${`app ${mark} painted`.padEnd(34)} ${String(ms).padStart(6)} ms  ${(ms / bareMedian).toFixed(2)}x bare  (seen in ${times.length} of ${runs})`);
  }
}

main().catch((error) => {
  console.error(`start bench failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
