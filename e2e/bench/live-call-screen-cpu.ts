// CPU of the app while the live call screen shows a running call, beside a floor measured in
// the same run. The app: its process and its web process, as a share of one core, over the
// preparation view, a silent stretch of a call started from the screen itself (the clock and
// the blinking marks only) and a stretch with speech (the transcript panel open and growing).
// The floor: a bare WebKitGTK window drawn the same way (bare-window/replay-window.c) fed the
// very events the app's page received in those two stretches, with their timing, through the
// same kind of delivery, writing the transcript lines into a plain list. App and floor take
// turns, run after run, so both see the same machine; the report gives medians. The app takes
// sound as it would on a user's computer: without the flows' PULSE_LATENCY_MSEC, which would
// set how often the sound server hands it audio, a large part of the app process's cost.
// Prints figures, asserts nothing.
//
//   npx tsx bench/live-call-screen-cpu.ts [runs]      (3 by default)

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startCallRig, type CallRig } from "../rig/call-rig.ts";
import { inPage } from "../rig/call-screen.ts";
import { waitUntil } from "../rig/page.ts";
import { buildReplayWindow } from "./bare-window/build.ts";
import { eventKinds, startRecordingEvents, stopRecordingEvents, writeStretchFile, type RecordedStretch } from "./call-event-recording.ts";
import { recordFigures } from "./figures.ts";
import { CLOCK_TICKS_PER_SECOND, cpuTicks, processNamed, threadTicks } from "./process-stats.ts";
import { startFloorWindow } from "./replay-floor.ts";

const CALL_SECONDS = 30;
const SILENT_SECONDS = 20;
const IDLE_SECONDS = 15;
// Each stretch is measured once the screen has settled: its entrance, first queries and the
// call's start are one-off costs, not what a call costs while it runs.
const SETTLE_MS = 3000;
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
// An unset variable is left out of the app's environment.
const AS_SHIPPED = { PULSE_LATENCY_MSEC: undefined } as unknown as Record<string, string>;
const SENTENCES = ["please send me the pricing proposal by friday", "can you send the contract to our legal team", "our budget is approved for this year"];

type Stretch = "preparing" | "silent" | "speaking";
type Shares = Partial<Record<Stretch, number>>;
interface RunFigures {
  app: Shares;
  web: Shares;
  floorUi: Shares;
  floorWeb: Shares;
}

/** Shares of one core each pid used while `during` ran; also each thread's share of `threadsOf`. */
async function cpuShares<T>(pids: (number | undefined)[], during: () => Promise<T>, threadsOf?: number) {
  const before = pids.map((pid) => (pid ? cpuTicks(pid) : NaN));
  const threadsBefore = threadsOf ? threadTicks(threadsOf) : undefined;
  const began = Date.now();
  const result = await during();
  const wall = (Date.now() - began) / 1000;
  const share = (ticks: number) => (ticks / CLOCK_TICKS_PER_SECOND / wall) * 100;
  const shares = pids.map((pid, index) => (pid ? share(cpuTicks(pid) - before[index]) : NaN));
  const threads = new Map<string, number>();
  if (threadsOf && threadsBefore) for (const [name, ticks] of threadTicks(threadsOf)) threads.set(name, share(ticks - (threadsBefore.get(name) ?? 0)));
  return { shares, threads, result };
}

type ThreadShares = Map<string, number[]>;
// Each call builds new audio pipelines whose threads are numbered on ("pulsesrc0:src",
// "pulsesrc2:src" …): numbers become "#" and such threads are summed per run, so runs compare.
const noteThreads = (into: ThreadShares, threads: Map<string, number>) => {
  const run = new Map<string, number>();
  for (const [name, share] of threads) {
    const kind = name.replace(/\d+/g, "#");
    run.set(kind, (run.get(kind) ?? 0) + share);
  }
  for (const [kind, share] of run) into.set(kind, [...(into.get(kind) ?? []), share]);
};

// What keeps the page drawing while nothing is said: animations that run on (an endless one
// draws every frame), with what they move.
const RUNNING_ANIMATIONS = `return document.getAnimations().filter((animation) => animation.playState === "running").map((animation) => {
  const target = animation.effect && animation.effect.target;
  const where = target ? target.tagName.toLowerCase() + (target.dataset.testid ? "[" + target.dataset.testid + "]" : "") + "." + String(target.getAttribute("class") || "").split(/\\s+/).slice(0, 3).join(".") : "?";
  const iterations = animation.effect ? animation.effect.getTiming().iterations : 1;
  return (animation.animationName || animation.transitionProperty || animation.id || "animation") + (iterations === Infinity ? " (endless)" : "") + " on " + where;
});`;

// Which parts of the page change, and how often, over a stretch: DOM changes counted by the
// nearest element with a test id. Observed after the measured stretches, as the observer has
// a cost of its own.
const OBSERVE_CHANGES = `const [ms, done] = arguments;
const counts = {};
const observer = new MutationObserver((records) => {
  for (const record of records) {
    let node = record.target.nodeType === 1 ? record.target : record.target.parentElement;
    const region = node && node.closest("[data-testid]");
    const key = region ? region.dataset.testid : "(no test id)";
    counts[key] = (counts[key] || 0) + 1;
  }
});
observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
setTimeout(() => { observer.disconnect(); done(counts); }, ms);`;
const OBSERVE_MS = 5000;
const perSecond = (counts: Record<string, number>) =>
  Object.entries(counts)
    .sort((a, b) => b[1] - a[1])
    .slice(0, 8)
    .map(([region, count]) => `${region} ${(count / (OBSERVE_MS / 1000)).toFixed(1)}/s`)
    .join(", ");

async function appRun(call: CallRig, threads: { app: ThreadShares; web: ThreadShares }) {
  const session = call.app.session;
  const driverPid = call.app.driver.child.pid!;
  const pids = [processNamed(driverPid, "zub"), processNamed(driverPid, "WebKitWebProces")];
  const figures = { app: {} as Shares, web: {} as Shares };
  const note = (stretch: Stretch, [app, web]: number[]) => {
    figures.app[stretch] = app;
    figures.web[stretch] = web;
  };

  await session.click('nav a[href="/call"]');
  await waitUntil(session, inPage('[data-testid="preparation-view"]'), "the preparation view");
  await pause(SETTLE_MS);
  note("preparing", (await cpuShares(pids, () => pause(IDLE_SECONDS * 1000))).shares);

  const from = call.log.entries.length;
  await session.click('//button[contains(., "Start Recording")]');
  await call.log.waitForEvent("connected", { from });
  await waitUntil(session, inPage('[data-testid="in-call-view"]'), "the in-call view");
  // The floor draws every line, so the app shows its transcript too (it opens from the bottom bar).
  await session.click('//button[contains(., "segments")]');
  await waitUntil(session, inPage('[data-testid="transcript-panel"]'), "the transcript panel");
  const focused = await session.execute<boolean>("return document.hasFocus();");
  await pause(SETTLE_MS);

  const recorded = async (during: () => Promise<unknown>) => {
    await startRecordingEvents(session);
    await during();
    return stopRecordingEvents(session);
  };
  const silent = await cpuShares(pids, () => recorded(() => pause(SILENT_SECONDS * 1000)), pids[1]);
  note("silent", silent.shares);
  noteThreads(threads.web, silent.threads);
  const animations = await session.execute<string[]>(RUNNING_ANIMATIONS);
  const silentChanges = await session.executeAsync<Record<string, number>>(OBSERVE_CHANGES, [OBSERVE_MS]);
  const speak = async () => {
    const started = Date.now();
    for (let index = 0; Date.now() - started < CALL_SECONDS * 1000; index++) await call.voice.say(SENTENCES[index % SENTENCES.length]);
  };
  const speaking = await cpuShares(pids, () => recorded(speak), pids[0]);
  note("speaking", speaking.shares);
  noteThreads(threads.app, speaking.threads);
  const [speakingChanges] = await Promise.all([
    session.executeAsync<Record<string, number>>(OBSERVE_CHANGES, [OBSERVE_MS]),
    call.voice.say(SENTENCES[0]),
  ]);

  await session.click('//header//button[contains(., "End Call")]');
  await waitUntil(session, `/^\\/call\\/[^/]+$/.test(location.pathname)`, "the saved call's page", 60_000);
  return { figures, focused, animations, changes: { silent: perSecond(silentChanges), speaking: perSecond(speakingChanges) }, stretches: { silent: silent.result, speaking: speaking.result } };
}

async function floorRun(program: string, env: Record<string, string>, work: string, stretches: Record<"silent" | "speaking", RecordedStretch>) {
  const floor = await startFloorWindow(program, env);
  try {
    const pids = [floor.pids.ui, floor.pids.web];
    const figures = { floorUi: {} as Shares, floorWeb: {} as Shares };
    await pause(SETTLE_MS);
    for (const stretch of ["silent", "speaking"] as const) {
      const file = writeStretchFile(join(work, `${stretch}.tsv`), stretches[stretch]);
      const [ui, web] = (await cpuShares(pids, () => floor.play(file))).shares;
      figures.floorUi[stretch] = ui;
      figures.floorWeb[stretch] = web;
    }
    return { figures, lines: await floor.lines() };
  } finally {
    await floor.close();
  }
}

/** Distinct transcript segments among the stretches' events: the lines the floor page should hold. */
function segmentIds(...stretches: RecordedStretch[]): number {
  const ids = new Set<string>();
  for (const [, event, payload] of stretches.flatMap((stretch) => stretch.events)) {
    if (event !== "call-event") continue;
    const parsed = JSON.parse(payload) as { type?: string; segment?: { id?: string } };
    if (parsed.type === "transcript" && parsed.segment?.id) ids.add(parsed.segment.id);
  }
  return ids.size;
}

const median = (values: number[]) => {
  const sorted = values.filter(Number.isFinite).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const percent = (value: number | undefined) => (value === undefined || !Number.isFinite(value) ? "  -  " : value.toFixed(1).padStart(5));

function report(runs: RunFigures[], threads: { app: ThreadShares; web: ThreadShares }, focused: boolean, page: { animations: string[]; changes: { silent: string; speaking: string } }) {
  const of = (key: keyof RunFigures, stretch: Stretch) => median(runs.map((run) => run[key][stretch] ?? NaN));
  console.log(`\nCPU, share of one core, medians over ${runs.length} runs (app window focused: ${focused}):`);
  console.log(`  ${"".padEnd(28)} preparation ${IDLE_SECONDS} s | silent ${SILENT_SECONDS} s | speaking ${CALL_SECONDS} s`);
  const rows: [string, keyof RunFigures][] = [
    ["app process (zub)", "app"],
    ["app web process", "web"],
    ["floor window's process", "floorUi"],
    ["floor web process", "floorWeb"],
  ];
  for (const [label, key] of rows) console.log(`  ${label.padEnd(28)} ${percent(of(key, "preparing"))} %     | ${percent(of(key, "silent"))} %   | ${percent(of(key, "speaking"))} %`);
  for (const stretch of ["silent", "speaking"] as const) {
    const perRun = runs.map((run) => (run.web[stretch] ?? NaN) / (run.floorWeb[stretch] ?? NaN));
    console.log(`  web process ÷ floor, ${stretch.padEnd(8)}: ${(of("web", stretch) / of("floorWeb", stretch)).toFixed(2)}× (runs: ${perRun.map((ratio) => ratio.toFixed(2)).join(", ")}; goal ≤ 1.5×)`);
  }
  console.log(`  app process, speaking: ${percent(of("app", "speaking")).trim()} % of a core (goal ≤ 1.5 %)`);
  const byThread = (shares: ThreadShares) =>
    [...shares]
      .map(([name, list]) => [name, median(list)] as const)
      .filter(([, share]) => share >= 0.05)
      .sort((a, b) => b[1] - a[1])
      .map(([name, share]) => `${name} ${share.toFixed(2)}`)
      .join(", ");
  console.log(`  app process by thread while speaking (median % of a core): ${byThread(threads.app)}`);
  console.log(`  app web process by thread while silent (median % of a core): ${byThread(threads.web)}`);
  console.log(`  animations running in the app's page while silent: ${page.animations.length === 0 ? "none" : page.animations.join("; ")}`);
  console.log(`  DOM changes in the app's page by region (last run, ${OBSERVE_MS / 1000} s each): silent: ${page.changes.silent || "none"}; while a sentence is said: ${page.changes.speaking || "none"}`);

  recordFigures("live-call-screen-cpu", [
    { id: "call-cpu.web-speaking", value: of("web", "speaking"), unit: "%", floor: of("floorWeb", "speaking") },
    { id: "call-cpu.web-silent", value: of("web", "silent"), unit: "%", floor: of("floorWeb", "silent") },
    { id: "call-cpu.app-speaking", value: of("app", "speaking"), unit: "%", floor: of("floorUi", "speaking") },
    { id: "call-cpu.app-silent", value: of("app", "silent"), unit: "%", floor: of("floorUi", "silent") },
  ]);
}

async function main(): Promise<void> {
  const runCount = Number(process.argv[2] ?? 3);
  if (!Number.isInteger(runCount) || runCount < 1) throw new Error(`The number of runs must be a whole number from 1 up, not "${process.argv[2]}"`);
  const work = mkdtempSync(join(tmpdir(), "zub-call-cpu-"));
  const call = await startCallRig({ app: () => ({ env: AS_SHIPPED }) });
  try {
    const floorProgram = buildReplayWindow(join(work, "replay-window"));
    const floorEnv = { PATH: process.env.PATH ?? "/usr/bin:/bin", HOME: work, DISPLAY: call.app.env.DISPLAY, DBUS_SESSION_BUS_ADDRESS: call.app.env.DBUS_SESSION_BUS_ADDRESS };
    const runs: RunFigures[] = [];
    const threads = { app: new Map(), web: new Map() };
    let focused = true;
    let page = { animations: [] as string[], changes: { silent: "", speaking: "" } };
    for (let run = 1; run <= runCount; run++) {
      const app = await appRun(call, threads);
      focused &&= app.focused;
      page = { animations: app.animations, changes: app.changes };
      const floor = await floorRun(floorProgram, floorEnv, work, app.stretches);
      runs.push({ ...app.figures, ...floor.figures });
      const { silent, speaking } = app.stretches;
      console.log(
        `run ${run}: app ${percent(app.figures.app.silent)} / ${percent(app.figures.app.speaking)} %, web ${percent(app.figures.web.silent)} / ${percent(app.figures.web.speaking)} %, ` +
          `floor web ${percent(floor.figures.floorWeb.silent)} / ${percent(floor.figures.floorWeb.speaking)} % (silent / speaking); ` +
          `transcript segments sent ${segmentIds(silent, speaking)}, lines on the floor page ${floor.lines}; events silent ${JSON.stringify(eventKinds(silent))}, speaking ${JSON.stringify(eventKinds(speaking))}`,
      );
    }
    report(runs, threads, focused, page);
  } finally {
    await call.close();
    rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`live call screen CPU bench failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
