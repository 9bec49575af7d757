// Endurance of a long live call on the live call screen: flite sentences played into the
// microphone with pauses between them, one lost stream and reconnect half way, and figures
// printed at the end (no pass/fail):
// - audio: the stream's chunks per connection and the longest gap between two of them, so a
//   dropped chunk shows as a gap well above the chunk length;
// - transcript: how many of the sentences said came back in the final results (each sentence
//   has a word of its own), and whether each distinct sentence is on the screen;
// - memory: anonymous memory and PSS of the app and its web process at every tenth of the
//   call, and the growth from from-minute to the end; the rig's own log of call events is
//   handed to Node after every sentence and forgotten by the page, so the bench does not
//   grow the page it measures (what is left of it in the page is reported), and so are
//   the page's element count (a page that keeps every line would grow it) and the machine's
//   load average, since other WebKit processes move PSS;
// - responsiveness: a key press to the next painted frame in the in-call view, sampled
//   through the call.
//
//   npx tsx bench/long-call.ts [minutes] [from-minute]
//
// The floor beside it: the bare WebKitGTK window of the call CPU bench (bare-window/
// replay-window.c, drawn the same way) is fed the events the app's page received, sentence by
// sentence with their original timing, and appends the same transcript lines; its web
// process's memory is sampled with the app's, so WebKit's own growth under the same events
// shows beside ours. LONG_CALL_FLOOR=0 leaves the floor out.
//
// LONG_CALL_PROBE=1 also looks inside the page at every tenth of the call, to tell what grows:
// the JavaScript heap after each collection (JavaScriptCore's own GC log, JSC_logGC, read from
// the web process's output), elements, resource-timing entries and running animations.
//
// minutes is 20 by default; memory growth is measured from from-minute (2 by default, at most
// half the call) to the end, past the start-up's own growth.

import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { routeScreenStreamsThroughTap, startCallRig, type CallRig } from "../rig/call-rig.ts";
import { waitUntil } from "../rig/page.ts";
import type { TapMessage } from "../rig/stream-tap.ts";
import { buildReplayWindow } from "./bare-window/build.ts";
import { startRecordingEvents, stopRecordingEvents, writeStretchFile } from "./call-event-recording.ts";
import { recordFigures } from "./figures.ts";
import { processNamed } from "./process-stats.ts";
import { startFloorWindow, type FloorWindow } from "./replay-floor.ts";

const minutes = Number(process.argv[2] ?? 20);
const fromMinute = Math.min(Number(process.argv[3] ?? 2), minutes / 2);
const PAUSE_MS = 3000; // silence between two sentences, long enough for the recogniser to end each one
const SHIFT = "\uE008";
const SENTENCES = [
  "please send me the pricing proposal by friday",
  "can you send the contract to our legal team",
  "our budget is approved for this year",
];
// A word only its own sentence has, for counting the sentences in the final results.
const MARKERS = ["pricing", "contract", "budget"];

interface Memory {
  anonKiB: number;
  pssKiB: number;
}

type Sampled = "app" | "web" | "floor";

function kib(text: string, field: string): number {
  return Number(text.match(new RegExp(`^${field}:\\s+(\\d+) kB`, "m"))?.[1] ?? NaN);
}

function memoryOf(pid: number | undefined): Memory {
  if (!pid) return { anonKiB: NaN, pssKiB: NaN };
  return { anonKiB: kib(readFileSync(`/proc/${pid}/status`, "utf8"), "RssAnon"), pssKiB: kib(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"), "Pss") };
}

const words = (text: string) => text.toLowerCase().split(/\s+/).filter(Boolean);
const heard = (sentence: string, text: string) => {
  const shown = new Set(words(text));
  return words(sentence).filter((word) => shown.has(word)).length / words(sentence).length >= 0.8;
};
const inPage = (selector: string) => `document.querySelector(${JSON.stringify(selector)})`;
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const mib = (value: number) => `${(value / 1024).toFixed(1)} MiB`;

// Notes, for every key press, how long it took until the next frame was painted.
async function recordInputToPaint(call: CallRig): Promise<void> {
  await call.app.session.execute(
    `window.__inputToPaint = [];
     addEventListener("keydown", (event) => {
       const pressed = event.timeStamp;
       requestAnimationFrame(() => setTimeout(() => window.__inputToPaint.push(performance.now() - pressed)));
     }, true);`,
  );
}

function audioFigures(messages: TapMessage[]) {
  const byConnection = new Map<number, number[]>();
  for (const message of messages) if (message.kind === "audio") byConnection.set(message.connection, [...(byConnection.get(message.connection) ?? []), message.at]);
  return [...byConnection.entries()].map(([connection, times]) => {
    const gaps = times.slice(1).map((at, index) => at - times[index]);
    const sorted = [...gaps].sort((a, b) => a - b);
    return { connection, chunks: times.length, medianGapMs: sorted[Math.floor(sorted.length / 2)] ?? 0, longestGapMs: sorted.at(-1) ?? 0 };
  });
}

// LONG_CALL_TRACE=1 prints each stage as it begins, to see where a long run stopped.
const step = (what: string) => process.env.LONG_CALL_TRACE && console.log(`[${new Date().toISOString()}] ${what}`);

const probing = Boolean(process.env.LONG_CALL_PROBE);
const withFloor = process.env.LONG_CALL_FLOOR !== "0";

/** Feeds the floor window what the app's page received, one sentence's stretch at a time, in
 * order: a stretch plays with its original timing while the next sentence is said. */
class FloorFeed {
  private queue: Promise<void> = Promise.resolve();
  private stretches = 0;
  events = 0;
  failure: string | undefined;

  constructor(
    readonly window: FloorWindow,
    private readonly work: string,
  ) {}

  /** Hands the events received since the last call to the floor and starts noting anew. */
  async feed(call: CallRig): Promise<void> {
    const stretch = await stopRecordingEvents(call.app.session);
    await startRecordingEvents(call.app.session);
    const file = writeStretchFile(join(this.work, `stretch-${this.stretches++}.tsv`), stretch);
    this.queue = this.queue.then(async () => {
      if (this.failure) return;
      try {
        this.events += (await this.window.play(file)).events;
      } catch (error) {
        this.failure = error instanceof Error ? error.message : String(error);
      } finally {
        rmSync(file, { force: true });
      }
    });
  }

  /** Waits until every stretch handed over has played. */
  async drained(): Promise<void> {
    await this.queue;
  }
}

interface PageProbe {
  elements: number;
  resourceEntries: number;
  animations: number;
  /** the JavaScript heap's size after its last collection, as JavaScriptCore logged it */
  heapAfterGc: string;
}

async function probePage(call: CallRig): Promise<PageProbe> {
  const inPage = await call.app.session.execute<Omit<PageProbe, "heapAfterGc">>(
    `return { elements: document.getElementsByTagName("*").length,
              resourceEntries: performance.getEntriesByType("resource").length,
              animations: document.getAnimations().length };`,
  );
  const gcLines = call.app.driver.output.all.split("\n").filter((line) => /\[GC<.*END/.test(line));
  return { ...inPage, heapAfterGc: gcLines.at(-1)?.trim() ?? "(no collection logged)" };
}

async function main(): Promise<void> {
  const call = await startCallRig(probing ? { app: () => ({ env: { JSC_logGC: "basic" } }) } : {});
  const work = mkdtempSync(join(tmpdir(), "zub-long-call-"));
  let floor: FloorFeed | undefined;
  try {
    const session = call.app.session;
    const driverPid = call.app.driver.child.pid!;
    if (withFloor) {
      const env = { PATH: process.env.PATH ?? "/usr/bin:/bin", HOME: work, DISPLAY: call.app.env.DISPLAY, DBUS_SESSION_BUS_ADDRESS: call.app.env.DBUS_SESSION_BUS_ADDRESS };
      floor = new FloorFeed(await startFloorWindow(buildReplayWindow(join(work, "replay-window")), env), work);
    }
    const pids: Record<Sampled, number | undefined> = { app: processNamed(driverPid, "zub"), web: processNamed(driverPid, "WebKitWebProces"), floor: floor?.window.pids.web };
    const memories = (): Record<Sampled, Memory> => ({ app: memoryOf(pids.app), web: memoryOf(pids.web), floor: memoryOf(pids.floor) });
    await routeScreenStreamsThroughTap(call);
    await recordInputToPaint(call);
    // The rig's event log would otherwise grow the page with the call: Node keeps the record.
    await call.log.forgetFetchedInPage();

    step("opening the live call screen");
    await session.click('nav a[href="/call"]');
    await waitUntil(session, `${inPage('[data-testid="preparation-view"]')}`, "the preparation view");
    step("starting the call");
    await session.click('//button[contains(., "Start Recording")]');
    await waitUntil(session, inPage('[data-testid="in-call-view"]'), "the in-call view", 60_000);
    step("waiting for the stream");
    await call.log.waitForEvent("connected", { timeoutMs: 60_000 });
    await call.tap.waitFor((message) => message.kind === "audio", "the first audio from the app");
    step("opening the transcript panel");
    await session.click('//button[contains(., "segments")]'); // opens the transcript panel

    step("talking");
    const began = Date.now();
    const endsAt = began + minutes * 60_000;
    const reconnectAt = began + (minutes * 60_000) / 2;
    const tenth = (minutes * 60_000) / 10;
    const samples: ({ at: number; page?: PageProbe } & Record<Sampled, Memory>)[] = [];
    let fromSample: (typeof samples)[number] | undefined;
    let fromElements = NaN;
    const elements = () => session.execute<number>("return document.getElementsByTagName('*').length;");
    const loads: number[] = [loadavg()[0]];
    let reconnected = false;
    const said: string[] = [];
    if (floor) await startRecordingEvents(session);
    for (let index = 0; Date.now() < endsAt; index++) {
      const sentence = SENTENCES[index % SENTENCES.length];
      await call.voice.say(sentence);
      said.push(sentence);
      await session.pressKeys(SHIFT);
      await sleep(PAUSE_MS);
      await call.log.fetchNew();
      await floor?.feed(call);
      if (Date.now() >= began + tenth * (samples.length + 1)) {
        samples.push({ at: Date.now() - began, ...memories(), page: probing ? await probePage(call) : undefined });
        loads.push(loadavg()[0]);
      }
      if (!fromSample && Date.now() >= began + fromMinute * 60_000) {
        fromSample = { at: Date.now() - began, ...memories() };
        fromElements = await elements();
      }
      if (!reconnected && Date.now() >= reconnectAt) {
        step("dropping the stream");
        const from = call.log.entries.length;
        call.tap.dropConnections();
        await call.log.waitForEvent("stopped", { from });
        await waitUntil(session, inPage('[data-testid="connection-lost"]'), "the connection-lost panel");
        await session.click('//button[contains(., "Reconnect Transcription")]');
        await call.log.waitForEvent("connected", { from });
        await waitUntil(session, `!${inPage('[data-testid="connection-lost"]')}`, "the call running again");
        reconnected = true;
      }
    }
    await sleep(3000); // the last sentence's final result
    await floor?.feed(call);
    await floor?.drained();
    const late = memories();
    const lateElements = await elements();
    const early = fromSample;
    const rigLog = await session.execute<{ entries: number; bytes: number }>(
      "const entries = window.__e2eCallLog?.entries ?? []; return { entries: entries.length, bytes: JSON.stringify(entries).length };",
    );
    await call.log.fetchNew(); // the Node copy of the log is only as fresh as the last wait on it
    const finals = call.log.entries.flatMap((entry) => {
      const payload = entry.kind === "event" ? (entry.payload as { type?: string; segment?: { is_final?: boolean; text?: string } }) : undefined;
      return payload?.type === "transcript" && payload.segment?.is_final ? [payload.segment.text ?? ""] : [];
    });
    const finalText = finals.join(" ").toLowerCase();
    const heardCount = MARKERS.reduce((sum, marker) => sum + (finalText.match(new RegExp(`\\b${marker}\\b`, "g"))?.length ?? 0), 0);
    const transcript = await session.execute<string>(`return ${inPage('[data-testid="transcript-panel"]')}?.innerText ?? "";`);
    const lags = (await session.execute<number[]>("return window.__inputToPaint;")).sort((a, b) => a - b);

    console.log(`long call: ${minutes} min, ${said.length} sentences, one reconnect at ${minutes / 2} min`);
    for (const { connection, chunks, medianGapMs, longestGapMs } of audioFigures(call.tap.messages)) {
      console.log(`  audio, connection ${connection}: ${chunks} chunks, median gap ${medianGapMs.toFixed(0)} ms, longest gap ${longestGapMs.toFixed(0)} ms`);
    }
    const missing = said.filter((sentence, index) => said.indexOf(sentence) === index && !heard(sentence, transcript));
    console.log(`  transcript: ${heardCount} of ${said.length} sentences said came back in ${finals.length} final results; ` +
      `every distinct sentence on the screen: ${missing.length === 0 ? "yes" : `no, missing ${missing.map((s) => `"${s}"`).join(", ")}`}`);
    for (const name of (floor ? ["app", "web", "floor"] : ["app", "web"]) as Sampled[]) {
      if (!early) continue;
      const [a, b] = [early[name], late[name]];
      console.log(`  ${name.padEnd(4)} anon ${mib(a.anonKiB)} -> ${mib(b.anonKiB)} (${(((b.anonKiB - a.anonKiB) / a.anonKiB) * 100).toFixed(1)} %), ` +
        `PSS ${mib(a.pssKiB)} -> ${mib(b.pssKiB)} (${(((b.pssKiB - a.pssKiB) / a.pssKiB) * 100).toFixed(1)} %) from ${(early.at / 60_000).toFixed(1)} min to the end`);
      console.log(`       anon by tenth of the call: ${[...samples.map((sample) => sample[name]), b].map((memory) => (memory.anonKiB / 1024).toFixed(1)).join(", ")} MiB`);
    }
    if (floor) {
      const lines = await floor.window.lines().catch(() => NaN);
      console.log(`  floor window (web process shown as "floor"): ${floor.events} events replayed, ${lines} transcript lines on its page` +
        (floor.failure ? `; its feed stopped: ${floor.failure}` : ""));
    }
    if (early) {
      const growth = (name: Sampled, pick: (memory: Memory) => number) => ((pick(late[name]) - pick(early[name])) / pick(early[name])) * 100;
      const floorGrowth = (pick: (memory: Memory) => number) => (floor && !floor.failure ? growth("floor", pick) : undefined);
      const anon = (memory: Memory) => memory.anonKiB;
      const pss = (memory: Memory) => memory.pssKiB;
      recordFigures("long-call", [
        { id: "endurance.web-anon-growth", value: growth("web", anon), unit: "%", floor: floorGrowth(anon) },
        { id: "endurance.web-pss-growth", value: growth("web", pss), unit: "%", floor: floorGrowth(pss) },
        { id: "endurance.web-anon-growth-mib", value: (late.web.anonKiB - early.web.anonKiB) / 1024, unit: "MiB", floor: floor ? (late.floor.anonKiB - early.floor.anonKiB) / 1024 : undefined },
      ]);
    }
    for (const sample of samples.filter((each) => each.page)) {
      const page = sample.page!;
      console.log(`  probe at ${(sample.at / 60_000).toFixed(1)} min: web anon ${mib(sample.web.anonKiB)}, ${page.elements} elements, ` +
        `${page.resourceEntries} resource entries, ${page.animations} animations; last GC: ${page.heapAfterGc}`);
    }
    console.log(`  elements in the page: ${fromElements} at ${fromMinute} min, ${lateElements} at the end`);
    console.log(`  load average (1 min) by tenth of the call: ${loads.map((load) => load.toFixed(1)).join(", ")}`);
    console.log(`  the rig's event log: ${call.log.entries.length} entries in Node, ${rigLog.entries} left in the page (${(rigLog.bytes / 1024).toFixed(1)} KiB as JSON)`);
    if (lags.length > 0) {
      console.log(`  key press -> next frame: median ${lags[Math.floor(lags.length / 2)].toFixed(1)} ms, worst ${lags.at(-1)!.toFixed(1)} ms over ${lags.length} presses`);
    }
  } catch (error) {
    // What the page showed and what the call saw, to tell a stuck start from a lost stream.
    await call.log.fetchNew().catch(() => undefined);
    const text = await call.app.session.execute<string>("return document.body.innerText;").catch(() => "(the page did not answer)");
    console.error(`the page showed:\n${text.slice(0, 2000)}\nthe call log:\n${call.log.describe().slice(-4000)}`);
    throw error;
  } finally {
    await floor?.window.close();
    await call.close();
    rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`long call bench failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
