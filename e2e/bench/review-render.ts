// How fast the review screens draw in the real window, printed as figures (no pass/fail):
//   - the library at its full page of 100 calls (of an account with 400): from the list's data
//     arriving to the cards being on screen, and per keystroke of local search: to the next
//     frame (the typed character drawn), to the filtered list drawn, and the web process's CPU;
//     the web process's CPU while the library is at rest;
//   - a two-hour call (3,000 transcript segments): expanding the transcript, rows in the
//     document, and the longest frame while scrolling through it;
//   - the chat at the service's piece rate: pieces received, renders and animation frames.
//
//   npx tsx bench/review-render.ts [runs] [label=app-binary ...]
//
// Given several app builds (say before=/tmp/zub-old after=build/debug/src/lib/zub), the runs
// alternate between them against the same seeded service, so a busy machine weighs on each
// alike, and a last table sets their medians side by side.
//
// To split where a keystroke's cost lies, REVIEW_BENCH_STYLES may give a style sheet per build
// label, added to the page before typing, e.g. the list left out of layout and paint:
//   REVIEW_BENCH_STYLES='{"hidden":"[data-testid=call-list]{display:none}"}' \
//     npx tsx bench/review-render.ts 3 shown=build/debug/src/lib/zub hidden=build/debug/src/lib/zub
// REVIEW_BENCH_SCREENS=1 saves, after the first run's figures are taken, each build's library,
// a search and the expanded transcript, light and dark, as build/e2e/review-<label>-<screen>.png
// to compare what two builds draw.

import { appBinary, saveScreenshot, startRig } from "../rig/app-rig.ts";
import { signInInBrowser } from "../rig/browser-sign-in.ts";
import { demoAccount } from "../rig/call-rig.ts";
import { startLocalService } from "../rig/local-service.ts";
import { waitUntil } from "../rig/page.ts";
import { tokenOf } from "../rig/transcription-session.ts";
import { recordFigures } from "./figures.ts";
import { CLOCK_TICKS_PER_SECOND, cpuTicks, processNamed } from "./process-stats.ts";

const CALLS = 400;
const SEGMENTS = 3000;
const DAY = 86_400_000;

const RUNS = Number(process.argv[2] ?? 1);
const builds = process.argv.slice(3).map((given) => {
  const [label, binary] = given.includes("=") ? given.split("=", 2) : [given, given];
  return { label, binary };
});
if (builds.length === 0) builds.push({ label: "app", binary: appBinary });
const pageStyles = JSON.parse(process.env.REVIEW_BENCH_STYLES ?? "{}") as Record<string, string>;

// The demo account (set up, with five calls) plus enough calls to fill the library's page.
const service = await startLocalService({ seed: true });
const link = await signInInBrowser(`${service.url}/desktop-auth`, demoAccount);
const token = tokenOf(link);

async function api<T>(method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(service.url + path, {
    method,
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${await response.text()}`);
  return (await response.json()) as T;
}

const lines = [
  "What budget do you have for this quarter?",
  "We have budget approved, but I need to check with my CFO.",
  "Our platform integrates with Salesforce and saves ten hours a week.",
  "It's too expensive compared to the competitor we use today.",
  "Shall we schedule a demo with your team next week?",
];

async function seedCall(index: number, segments: number): Promise<string> {
  const startedAt = new Date(Date.now() - (index % 30) * DAY - index * 60_000).toISOString();
  const { call } = await api<{ call: { id: string } }>("POST", "/api/calls", {
    title: `Call ${index} — ${["Acme", "Globex", "Initech", "Umbrella", "Stark"][index % 5]}`,
    startedAt,
    goals: [{ id: `goal-${index}`, content: "Qualify budget", completed: index % 2 === 0 }],
  });
  const step = (2 * 3600 * 1000) / Math.max(segments, 1);
  await api("PATCH", `/api/calls/${call.id}`, {
    duration: segments === SEGMENTS ? 7200 : 600 + index,
    transcript: Array.from({ length: segments }, (_, i) => ({
      id: `s-${index}-${i}`,
      text: lines[i % lines.length],
      speaker: `spk_${i % 2}`,
      isFinal: true,
      confidence: 0.9,
      timestamp: Math.round(i * step),
    })),
  });
  await api("POST", `/api/calls/${call.id}/analyze`, { responseLanguage: "en" });
  return call.id;
}

const seedStart = performance.now();
for (let index = 0; index < CALLS - 6; index++) await seedCall(index, 5);
const longCall = await seedCall(CALLS, SEGMENTS);
console.log(`Seeded ${CALLS} calls in ${((performance.now() - seedStart) / 1000).toFixed(1)} s`);

// One run of every measure against one app build; figures by name, in milliseconds unless said.
async function measure(binary: string, pageStyle?: string, screens?: string): Promise<Record<string, number>> {
  // Signed in through the app's own sign-in screen: it takes only links of a sign-in it started.
  const app = await startRig({ env: { ZUB_SERVICE_URL: service.url }, signIn: demoAccount, binary: () => binary });
  const figures: Record<string, number> = {};
  try {
    const session = app.session;
    // Light then dark, each saved once the window stops changing.
    const saveScreens = async (screen: string) => {
      if (!screens) return;
      for (const theme of ["light", "dark"]) {
        await session.execute(`document.documentElement.classList.toggle("dark", arguments[0] === "dark");`, [theme]);
        await saveScreenshot(session, `review-${screens}-${screen}-${theme}`);
      }
      await session.execute(`document.documentElement.classList.remove("dark");`);
    };
    const webProcess = app.driver.child.pid ? processNamed(app.driver.child.pid, "WebKitWebProces") : undefined;
    if (!webProcess) throw new Error("The app's web process was not found below the driver");
    await session.setScriptTimeout(120_000);
    await waitUntil(session, `document.querySelector('nav[aria-label="Main"]')`, "the main view", 60_000).catch(async (error: Error) => {
      const shown = await session.execute<string>("return location.href + ': ' + document.body.innerText.slice(0, 300);");
      throw new Error(`${error.message}; the page shows ${shown}`);
    });

    // Library: the list request's end to 100 cards in the document.
    const library = await session.executeAsync<{ fetchEnd: number; shown: number; start: number; skips: boolean }>(
      `const done = arguments[arguments.length - 1];
       performance.clearResourceTimings();
       const start = performance.now();
       document.querySelector('nav[aria-label="Main"] a[href="/library"]').click();
       const check = () => {
         if (document.querySelectorAll("[data-call-id]").length >= 100) {
           const shown = performance.now();
           const entry = performance.getEntriesByType("resource").find((e) => e.name.includes("/api/calls?limit=100"));
           const card = document.querySelector("[data-call-id]");
           done({ fetchEnd: entry ? entry.responseEnd : NaN, shown, start, skips: getComputedStyle(card).contentVisibility === "auto" });
         } else requestAnimationFrame(check);
       };
       check();`,
    );
    figures["library: request end -> 100 cards"] = library.shown - library.fetchEnd;
    figures["library: cards skip paint off screen (1 = yes)"] = library.skips ? 1 : 0;

    // Local search, one keystroke at a time as a quick typist would: "globex call" typed and
    // erased twice. For each key: to the end of the next frame (the typed character drawn), and
    // to the end of the frame that drew the list's last change. The web process's CPU is read
    // around the whole run; the idle share, read over 5 s before it, is taken off. Then keys
    // that change nothing but the box (a text no call holds), as the floor of a keystroke.
    if (pageStyle) {
      await session.execute(
        `const style = document.createElement("style"); style.textContent = arguments[0]; document.head.append(style);`,
        [pageStyle],
      );
    }
    const cpuMs = () => (cpuTicks(webProcess) * 1000) / CLOCK_TICKS_PER_SECOND;
    // The screen's first seconds still finish its loading (the page's entrance, compiling the
    // script, collecting garbage): a second under 2 % of a core first, so the idle figure and
    // what is taken off the keystrokes are the screen at rest (at most 15 s of waiting).
    for (let waited = 0, last = cpuMs(); waited < 15; waited++) {
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const now = cpuMs();
      if (now - last < 20) break;
      last = now;
    }
    const idleStart = cpuMs();
    await new Promise((resolve) => setTimeout(resolve, 5000));
    const idlePerMs = (cpuMs() - idleStart) / 5000;
    const typeTexts = async (texts: string[]) => {
      const cpuStart = cpuMs();
      const wallStart = performance.now();
      const keys = await session.executeAsync<{ toFrame: number[]; toList: number[]; handler: number[]; nodes: number[] }>(typing, [texts]);
      const netCpuPerKey = (cpuMs() - cpuStart - idlePerMs * (performance.now() - wallStart)) / texts.length;
      return { ...keys, netCpuPerKey };
    };
    const word = "globex call";
    const typed: string[] = [];
    for (let round = 0; round < 2; round++) {
      for (let i = 1; i <= word.length; i++) typed.push(word.slice(0, i));
      for (let i = word.length - 1; i >= 0; i--) typed.push(word.slice(0, i));
    }
    const keys = await typeTexts(typed);
    figures["search: key's event handling (script), median"] = median(keys.handler);
    figures["search: key -> next frame, median"] = median(keys.toFrame);
    figures["search: key -> next frame, worst"] = Math.max(...keys.toFrame);
    figures["search: key -> list drawn, median"] = median(keys.toList);
    figures["search: key -> list drawn, worst"] = Math.max(...keys.toList);
    figures["search: web CPU per key, idle taken off"] = keys.netCpuPerKey;
    figures["search: elements added + removed per key, mean (count)"] = keys.nodes.reduce((sum, count) => sum + count, 0) / keys.nodes.length;
    await typeTexts(["~"]);
    const still = await typeTexts(Array.from({ length: 22 }, (_, i) => "~".repeat(i + 2)));
    figures["search: web CPU per key, list unchanged"] = still.netCpuPerKey;
    figures["library: web CPU idle, % of a core"] = idlePerMs * 100;
    await typeTexts([""]);
    await saveScreens("library");
    await typeTexts(["globex"]);
    await saveScreens("search");
    await typeTexts([""]);

    // The long call: expand the transcript and scroll through it.
    await session.execute(`history.pushState(null, "", "/call/${longCall}"); dispatchEvent(new PopStateEvent("popstate"));`);
    await waitUntil(session, `[...document.querySelectorAll("button")].some((b) => b.textContent.startsWith("${SEGMENTS} segments"))`, "the long call", 30_000);
    const transcript = await session.executeAsync<{ expandMs: number; rows: number; worstFrame: number; medianFrame: number; frames: number; error?: string }>(
      `const done = arguments[arguments.length - 1];
       const toggle = [...document.querySelectorAll("button")].find((b) => b.textContent.startsWith("${SEGMENTS} segments"));
       const start = performance.now();
       toggle.click();
       requestAnimationFrame(() => setTimeout(() => measure().then(done, (error) => done({ error: String(error) }))));
       async function measure() {
         const expandMs = performance.now() - start;
         const box = document.querySelector('[data-testid="transcript-expanded"]');
         const rows = box.querySelectorAll("li").length;
         let last = performance.now(), worstFrame = 0, frames = 0;
         const lengths = [];
         for (let top = 0; top < box.scrollHeight; top += 1500) {
           box.scrollTop = top;
           box.dispatchEvent(new Event("scroll"));
           await new Promise((resolve) => requestAnimationFrame(resolve));
           const now = performance.now();
           worstFrame = Math.max(worstFrame, now - last);
           lengths.push(now - last);
           last = now;
           frames++;
         }
         const medianFrame = lengths.sort((a, b) => a - b)[Math.floor(lengths.length / 2)];
         return { expandMs, rows, worstFrame, medianFrame, frames };
       }`,
    );
    if (transcript.error) throw new Error(`Measuring the transcript failed: ${transcript.error}`);
    await session.execute(`document.querySelector('[data-testid="transcript-expanded"]').scrollTop = 0;`);
    await saveScreens("transcript");
    figures[`transcript: ${SEGMENTS} segments expanded`] = transcript.expandMs;
    figures["transcript: rows in the document (count)"] = transcript.rows;
    figures["transcript: worst scroll frame"] = transcript.worstFrame;
    // On a busy machine the worst frame is mostly the machine; the median is the scroll's own cost.
    figures["transcript: scroll frame, median"] = transcript.medianFrame;
    figures["transcript: scroll frames (count)"] = transcript.frames;

    // The chat at the service's own piece rate.
    const chat = await session.executeAsync<{ pieces: number; renders: number; frames: number; chars: number }>(
      `const done = arguments[arguments.length - 1];
       document.querySelector('button[aria-label="Open AI chat"]').click();
       const realFetch = window.fetch;
       let pieces = 0;
       window.fetch = async (...args) => {
         const response = await realFetch(...args);
         if (!String(args[0]).endsWith("/api/chat")) return response;
         const counted = response.body.pipeThrough(new TransformStream({ transform(chunk, c) { pieces++; c.enqueue(chunk); } }));
         return new Response(counted, { status: response.status, headers: response.headers });
       };
       let frames = 0, counting = true;
       const tick = () => { frames++; if (counting) requestAnimationFrame(tick); };
       setTimeout(() => {
         const body = document.querySelector('[data-testid="chat-body"]');
         let renders = 0;
         const observer = new MutationObserver(() => { renders++; });
         observer.observe(body, { subtree: true, childList: true, characterData: true });
         requestAnimationFrame(tick);
         [...document.querySelectorAll("button")].find((b) => b.textContent === "What should be the next step with this prospect?").click();
         const wait = () => {
           if (body.getAttribute("aria-busy") === "false" && body.querySelector('[data-testid^="assistant-"]')?.textContent) {
             counting = false; observer.disconnect(); window.fetch = realFetch;
             done({ pieces, renders, frames, chars: body.querySelector('[data-testid^="assistant-"]').textContent.length });
           } else setTimeout(wait, 20);
         };
         wait();
       }, 300);`,
    );
    figures["chat: pieces (count)"] = chat.pieces;
    figures["chat: characters (count)"] = chat.chars;
    figures["chat: renders (count)"] = chat.renders;
    figures["chat: animation frames (count)"] = chat.frames;
  } finally {
    await app.close();
  }
  return figures;
}

// Types each text into the library's search box in turn (arguments[0]), timing each key.
const typing = `const done = arguments[arguments.length - 1];
  const texts = arguments[0];
  const input = document.querySelector('input[type="search"]');
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  let lastChange = 0, nodes = 0;
  const changes = new MutationObserver((records) => {
    lastChange = performance.now();
    for (const record of records) {
      for (const node of [...record.addedNodes, ...record.removedNodes]) {
        if (node.nodeType === Node.ELEMENT_NODE) nodes += 1 + node.getElementsByTagName("*").length;
      }
    }
  });
  changes.observe(document.querySelector("main") ?? document.body, { subtree: true, childList: true, characterData: true });
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
  const toFrame = [], toList = [], handler = [], perKey = [];
  (async () => {
    for (const text of texts) {
      nodes = 0;
      const start = performance.now();
      setValue.call(input, text);
      input.dispatchEvent(new Event("input", { bubbles: true }));
      handler.push(performance.now() - start);
      await frame();
      let drawn = performance.now();
      toFrame.push(drawn - start);
      // Frames until one passes with no change to the page: the one before drew the list.
      let seen = lastChange;
      for (;;) {
        await frame();
        if (lastChange === seen) break;
        seen = lastChange;
        drawn = performance.now();
      }
      toList.push(drawn - start);
      perKey.push(nodes);
    }
    changes.disconnect();
    done({ toFrame, toList, handler, nodes: perKey });
  })();`;

function median(values: readonly number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const results = new Map<string, Array<Record<string, number>>>(builds.map(({ label }) => [label, []]));
try {
  for (let run = 1; run <= RUNS; run++) {
    // Alternate which build goes first, so neither always meets the machine in the same state.
    const order = run % 2 === 1 ? builds : [...builds].reverse();
    for (const { label, binary } of order) {
      const figures = await measure(binary, pageStyles[label], process.env.REVIEW_BENCH_SCREENS && run === 1 ? label : undefined);
      results.get(label)!.push(figures);
      console.log(`run ${run}, ${label}:`);
      for (const [name, value] of Object.entries(figures)) console.log(`  ${name}: ${value.toFixed(1)}`);
    }
  }
} finally {
  await service.close();
}

// Medians over the runs, one column per build (milliseconds unless the row says otherwise).
const names = Object.keys(results.get(builds[0].label)![0]);
const labels = builds.map(({ label }) => label);
const width = Math.max(...names.map((name) => name.length));
console.log(`\nmedians of ${RUNS} run(s), ms unless marked`);
console.log(`${"".padEnd(width)}  ${labels.map((label) => label.padStart(10)).join("  ")}`);
for (const name of names) {
  const cells = labels.map((label) => median(results.get(label)!.map((figures) => figures[name])).toFixed(1).padStart(10));
  console.log(`${name.padEnd(width)}  ${cells.join("  ")}`);
}

// The budget table reads the first build's medians (the one under test).
const underTest = (name: string) => median(results.get(labels[0])!.map((figures) => figures[name]));
recordFigures("review-render", [
  { id: "library.keystroke-worst", value: underTest("search: key -> next frame, worst"), unit: "ms" },
  { id: "library.keystroke-cpu", value: underTest("search: web CPU per key, idle taken off"), unit: "ms" },
  { id: "transcript.expand", value: underTest(`transcript: ${SEGMENTS} segments expanded`), unit: "ms" },
  { id: "transcript.worst-scroll-frame", value: underTest("transcript: worst scroll frame"), unit: "ms" },
  { id: "transcript.median-scroll-frame", value: underTest("transcript: scroll frame, median"), unit: "ms" },
]);
