// A whole call on the live call screen, as a user runs it: prepare with a goal, start, speak,
// see the words, a keyword alert and the coach's advice, pause and resume, lose the speech
// stream and reconnect with every earlier line still there, end the call and land on the
// saved call, which the service holds with the transcript, the goal and the whole length; and
// a call whose page goes away mid-call is saved with what it captured.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { saveScreenshot } from "../rig/app-rig.ts";
import { routeScreenStreamsThroughTap, startCallRig, type CallRig } from "../rig/call-rig.ts";
import { settle, waitUntil, type CallLogEntry, type TranscriptSegment } from "../rig/page.ts";

// The first says "pricing", a buying signal; together they are enough for the coach to answer.
const sentences = [
  "please send me the pricing proposal by friday",
  "can you send the contract to our legal team",
  "our budget is approved for this year",
];
const GOAL = "Agree on next steps";
const ENTER = "\uE007";

let call: CallRig;

beforeAll(async () => {
  call = await startCallRig();
  await routeScreenStreamsThroughTap(call);
}, 90_000);

afterAll(async () => {
  await call?.close();
});

const session = () => call.app.session;
const isTranscript = (entry: CallLogEntry): entry is { kind: "event"; at: number; payload: { type: "transcript"; segment: TranscriptSegment } } =>
  entry.kind === "event" && entry.payload.type === "transcript";
const words = (text: string) => text.toLowerCase().split(/\s+/).filter(Boolean);
const coverage = (sentence: string, text: string) => {
  const heard = new Set(words(text));
  return words(sentence).filter((word) => heard.has(word)).length / words(sentence).length;
};

// Says the sentence and waits until the screen's transcript shows (most of) its words.
async function sayAndSee(sentence: string): Promise<void> {
  const from = call.log.entries.length;
  await call.voice.say(sentence);
  const finals = () => call.log.entries.slice(from).filter(isTranscript).map((entry) => entry.payload.segment).filter((segment) => segment.is_final);
  await call.log.waitFor((entry) => isTranscript(entry) && entry.payload.segment.is_final && coverage(sentence, finals().map((s) => s.text).join(" ")) >= 0.8, `the words of "${sentence}"`, { from });
  const shown = finals().at(-1)!.text;
  await waitUntil(session(), `document.querySelector('[data-testid="transcript-panel"]').innerText.includes(${JSON.stringify(shown)})`, `"${shown}" in the transcript`);
}

async function screenshotBothThemes(name: string): Promise<void> {
  await settle(session());
  await saveScreenshot(session(), `${name}-light`);
  await session().execute(`document.documentElement.classList.add("dark");`);
  await settle(session());
  await saveScreenshot(session(), `${name}-dark`);
  await session().execute(`document.documentElement.classList.remove("dark");`);
}

const inPage = (selector: string) => `document.querySelector(${JSON.stringify(selector)})`;

describe("a call on the live call screen", () => {
  let callId = "";

  it("prepares a call with a goal", async () => {
    await session().click('nav a[href="/call"]');
    await waitUntil(session(), inPage('[data-testid="preparation-view"]'), "the preparation view");
    // Type only once the field has the focus: a key that lands on the page itself is a shortcut
    // ("R" starts the call), and on a busy machine the screen may still be settling in.
    await settle(session(), 30_000);
    await session().click('[data-testid="goals-card"] input');
    await waitUntil(session(), `document.activeElement === document.querySelector('[data-testid="goals-card"] input')`, "the goal field to take the focus");
    await session().pressKeys(...GOAL.split(""), ENTER);
    await waitUntil(session(), `${inPage('[data-testid="goals-card"]')}.innerText.includes(${JSON.stringify(GOAL)})`, "the goal in the list");
    await screenshotBothThemes("live-call-screen-preparation");
  });

  it("starts, and shows what is said, a keyword alert and the coach's advice", async () => {
    const from = call.log.entries.length;
    await session().click('//button[contains(., "Start Recording")]');
    await waitUntil(session(), inPage('[data-testid="in-call-view"]'), "the in-call view");
    await call.log.waitForEvent("connected", { from });
    await call.tap.waitFor((message) => message.kind === "audio", "the first audio from the app");
    await session().click('//button[contains(., "segments")]');

    for (const sentence of sentences) await sayAndSee(sentence);
    await waitUntil(session(), `[...document.querySelectorAll('[data-testid="signal-alert"]')].some((alert) => alert.innerText.includes("Pricing interest detected"))`, "the pricing alert");
    // The coach is first asked 10 s in and then every 30 s, once three lines exist.
    await waitUntil(session(), inPage('[data-testid="coaching-card"][data-source="coach"]'), "the coach's advice", 45_000);
    await screenshotBothThemes("live-call-screen-in-call");
  });

  it("pauses and resumes", async () => {
    const from = call.log.entries.length;
    await session().click('button[aria-label="Pause"]');
    await call.log.waitForEvent("paused", { from });
    await waitUntil(session(), inPage('[data-testid="pause-panel"]'), "the pause panel");
    await session().click('button[aria-label="Resume"]');
    await call.log.waitForEvent("resumed", { from });
    await waitUntil(session(), inPage('[data-testid="coaching-card"]'), "the coaching card again");
  });

  it("keeps every line through a lost stream and a reconnect", async () => {
    const from = call.log.entries.length;
    call.tap.dropConnections();
    await call.log.waitForEvent("stopped", { from });
    await waitUntil(session(), inPage('[data-testid="connection-lost"]'), "the connection-lost panel");
    const preview = await session().execute<string>(`return ${inPage('[data-testid="connection-lost"]')}.innerText;`);
    expect(preview).toMatch(/Connection Lost/);
    expect(preview).toMatch(/transcript segments preserved/);
    await screenshotBothThemes("live-call-screen-connection-lost");

    const again = call.log.entries.length;
    await session().click('//button[contains(., "Reconnect Transcription")]');
    await call.log.waitForEvent("connected", { from: again });
    await waitUntil(session(), `!${inPage('[data-testid="connection-lost"]')} && ${inPage('[data-testid="coaching-card"]')}`, "the call running again");
    const transcript = await session().execute<string>(`return ${inPage('[data-testid="transcript-panel"]')}.innerText;`);
    for (const sentence of sentences) expect(coverage(sentence, transcript)).toBeGreaterThanOrEqual(0.8);
  });

  it("ends the call and lands on the saved call, which holds the whole call", async () => {
    await sayAndSee("thank you for your time today");
    await session().click('//header//button[contains(., "End Call")]');
    await waitUntil(session(), `/^\\/call\\/[^/]+$/.test(location.pathname)`, "the saved call's page", 60_000);
    callId = decodeURIComponent((await session().execute<string>("return location.pathname;")).split("/")[2]);

    const response = await fetch(`${call.service.url}/api/calls/${encodeURIComponent(callId)}`, { headers: { Authorization: `Bearer ${call.token}` } });
    expect(response.status).toBe(200);
    const { call: saved } = (await response.json()) as {
      call: { status: string; duration: number; goals: { content: string }[]; transcript: { text: string; isFinal: boolean; timestamp: number }[] };
    };
    expect(["PROCESSING", "COMPLETED"]).toContain(saved.status);
    // The demo account brings default goals; the one added by hand is saved with them.
    expect(saved.goals.map((goal) => goal.content)).toContain(GOAL);
    const text = saved.transcript.map((entry) => entry.text).join(" ");
    for (const sentence of [...sentences, "thank you for your time today"]) expect(coverage(sentence, text)).toBeGreaterThanOrEqual(0.8);
    expect(saved.transcript.every((entry) => entry.isFinal)).toBe(true);
    // The line said after the reconnect is timed after every line said before it.
    const times = saved.transcript.map((entry) => entry.timestamp);
    expect(times.at(-1)).toBeGreaterThanOrEqual(Math.max(...times.slice(0, -1)));
    // The whole call, both streams: at least as long as the stretch before the drop.
    const heard = call.log.entries.filter(isTranscript);
    const paused = call.log.entries.find((entry) => entry.kind === "event" && entry.payload.type === "paused")!;
    const resumed = call.log.entries.find((entry) => entry.kind === "event" && entry.payload.type === "resumed")!;
    expect(saved.duration).toBeGreaterThan(0);
    expect(saved.duration * 1000).toBeGreaterThanOrEqual(heard.at(-1)!.at - heard[0].at - (resumed.at - paused.at));
  });

  it("saves what a call captured when the page goes away mid-call", async () => {
    await session().click('nav a[href="/call"]');
    await waitUntil(session(), inPage('[data-testid="preparation-view"]'), "the preparation view");
    const from = call.log.entries.length;
    await session().click('//button[contains(., "Start Recording")]');
    await call.log.waitForEvent("connected", { from });
    const sentence = "our budget is approved for this year";
    await call.voice.say(sentence);
    await call.log.waitFor((entry) => isTranscript(entry) && entry.payload.segment.is_final, "a final transcript", { from });
    await waitUntil(session(), `/[1-9]\\d* segments/.test(${inPage('[data-testid="bottom-bar"]')}.innerText)`, "the line counted on screen");
    await session().execute("setTimeout(() => location.reload(), 10);");

    const latest = async () => {
      const response = await fetch(`${call.service.url}/api/calls`, { headers: { Authorization: `Bearer ${call.token}` } });
      const { calls } = (await response.json()) as { calls: { id: string; status: string; startedAt: string; transcript?: { text: string }[] }[] };
      return calls.filter((saved) => saved.id !== callId).sort((a, b) => b.startedAt.localeCompare(a.startedAt))[0];
    };
    // The save is sent as the page goes; the service may take a moment to hold it.
    let saved = await latest();
    for (let tries = 0; saved?.status !== "COMPLETED" && tries < 50; tries++) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      saved = await latest();
    }
    expect(saved).toMatchObject({ status: "COMPLETED" });
    expect(coverage(sentence, saved.transcript!.map((entry) => entry.text).join(" "))).toBeGreaterThanOrEqual(0.8);
  });
});
