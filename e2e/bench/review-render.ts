// How fast the review screens draw in the real window, printed as figures (no pass/fail):
//   - the library at its full page of 100 calls (of an account with 400): from the list's data
//     arriving to the cards being on screen, and per keystroke of local search;
//   - a two-hour call (3,000 transcript segments): expanding the transcript, rows in the
//     document, and the longest frame while scrolling through it;
//   - the chat at the service's piece rate: pieces received, renders and animation frames.
//
//   npx tsx bench/review-render.ts

import { startRig } from "../rig/app-rig.ts";
import { signInInBrowser } from "../rig/browser-sign-in.ts";
import { demoAccount } from "../rig/call-rig.ts";
import { startLocalService } from "../rig/local-service.ts";
import { waitUntil } from "../rig/page.ts";
import { tokenOf } from "../rig/transcription-session.ts";
import { recordFigures } from "./figures.ts";

const CALLS = 400;
const SEGMENTS = 3000;
const DAY = 86_400_000;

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

const app = await startRig({ env: { ZUB_SERVICE_URL: service.url }, args: [link] });
const figures: string[] = [];
try {
  const session = app.session;
  await session.setScriptTimeout(120_000);
  await waitUntil(session, `document.querySelector('nav[aria-label="Main"]')`, "the main view", 30_000);

  console.log("main view up");
  // Library: the list request's end to 100 cards in the document.
  const library = await session.executeAsync<{ fetchEnd: number; shown: number; start: number }>(
    `const done = arguments[arguments.length - 1];
     performance.clearResourceTimings();
     const start = performance.now();
     document.querySelector('nav[aria-label="Main"] a[href="/library"]').click();
     const check = () => {
       if (document.querySelectorAll("[data-call-id]").length >= 100) {
         const shown = performance.now();
         const entry = performance.getEntriesByType("resource").find((e) => e.name.includes("/api/calls?limit=100"));
         done({ fetchEnd: entry ? entry.responseEnd : NaN, shown, start });
       } else requestAnimationFrame(check);
     };
     check();`,
  );
  figures.push(`library: request end -> 100 cards on screen: ${(library.shown - library.fetchEnd).toFixed(1)} ms (click -> cards: ${(library.shown - library.start).toFixed(1)} ms)`);

  console.log("library measured");
  // Local search: each keystroke's synchronous render, then the frame it lands in.
  const keystrokes = await session.executeAsync<number[]>(
    `const done = arguments[arguments.length - 1];
     const input = document.querySelector('input[type="search"]');
     const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
     const word = "globex call";
     const times = [];
     (async () => {
       for (let i = 1; i <= word.length; i++) {
         const start = performance.now();
         setValue.call(input, word.slice(0, i));
         input.dispatchEvent(new Event("input", { bubbles: true }));
         await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
         times.push(performance.now() - start);
       }
       done(times);
     })();`,
  );
  const sorted = [...keystrokes].sort((a, b) => a - b);
  recordFigures("review-render", [{ id: "library.keystroke-worst", value: sorted.at(-1)!, unit: "ms" }]);
  figures.push(
    `library: local search per keystroke (to the next frame): median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms, worst ${sorted.at(-1)!.toFixed(1)} ms over ${sorted.length} keys`,
  );

  console.log("search measured");
  // The long call: expand the transcript and scroll through it.
  await session.execute(`history.pushState(null, "", "/call/${longCall}"); dispatchEvent(new PopStateEvent("popstate"));`);
  await waitUntil(session, `[...document.querySelectorAll("button")].some((b) => b.textContent.startsWith("${SEGMENTS} segments"))`, "the long call", 30_000);
  const transcript = await session.executeAsync<{ expandMs: number; rows: number; worstFrame: number; frames: number; error?: string }>(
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
       for (let top = 0; top < box.scrollHeight; top += 1500) {
         box.scrollTop = top;
         box.dispatchEvent(new Event("scroll"));
         await new Promise((resolve) => requestAnimationFrame(resolve));
         const now = performance.now();
         worstFrame = Math.max(worstFrame, now - last);
         last = now;
         frames++;
       }
       return { expandMs, rows, worstFrame, frames };
     }`,
  );
  if (transcript.error) throw new Error(`Measuring the transcript failed: ${transcript.error}`);
  recordFigures("review-render", [
    { id: "transcript.expand", value: transcript.expandMs, unit: "ms" },
    { id: "transcript.worst-scroll-frame", value: transcript.worstFrame, unit: "ms" },
  ]);
  figures.push(
    `detail: ${SEGMENTS}-segment transcript expanded in ${transcript.expandMs.toFixed(1)} ms with ${transcript.rows} rows in the document; ` +
      `scrolling through it: worst frame ${transcript.worstFrame.toFixed(1)} ms over ${transcript.frames} frames`,
  );

  console.log("transcript measured");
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
  figures.push(`chat: ${chat.pieces} pieces (${chat.chars} characters) drawn in ${chat.renders} renders over ${chat.frames} animation frames`);
} finally {
  await app.close();
  await service.close();
}
for (const line of figures) console.log(line);
