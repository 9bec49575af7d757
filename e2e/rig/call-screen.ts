// Running a call on the live call screen from a flow, and reading back what the service saved
// of it: start it with a goal, say sentences and wait until the screen shows them, find the
// app's own process, and fetch the service's record of the newest call.
//
//   await startScreenCall(call, "Agree on next steps");
//   await sayAndSee(call, "our budget is approved for this year");
//   const saved = await newestSavedCall(call.service.url, call.token);

import { readlinkSync } from "node:fs";
import type { Rig } from "./app-rig.ts";
import type { CallRig } from "./call-rig.ts";
import { settle, waitUntil, type CallLogEntry, type TranscriptSegment } from "./page.ts";
import { alive, childrenOf } from "./processes.ts";

export const inPage = (selector: string) => `document.querySelector(${JSON.stringify(selector)})`;

const ENTER = "\uE007";

type TranscriptEntry = { kind: "event"; at: number; payload: { type: "transcript"; segment: TranscriptSegment } };
export const isTranscript = (entry: CallLogEntry): entry is TranscriptEntry => entry.kind === "event" && entry.payload.type === "transcript";

const words = (text: string) => text.toLowerCase().split(/\s+/).filter(Boolean);
// The share of the sentence's words the text holds (the recogniser is not always word-perfect).
export const coverage = (sentence: string, text: string) => {
  const heard = new Set(words(text));
  return words(sentence).filter((word) => heard.has(word)).length / words(sentence).length;
};

// Opens the call screen, adds the goal, presses Start Recording and waits until the stream is
// connected and its first audio has passed the tap, and opens the transcript.
export async function startScreenCall(call: CallRig, goal: string): Promise<void> {
  const session = call.app.session;
  await session.click('nav a[href="/call"]');
  await waitUntil(session, inPage('[data-testid="preparation-view"]'), "the preparation view");
  // Type only once the field has the focus: a key that lands on the page is a shortcut.
  await settle(session, 30_000);
  await session.click('[data-testid="goals-card"] input');
  await waitUntil(session, `document.activeElement === document.querySelector('[data-testid="goals-card"] input')`, "the goal field to take the focus");
  await session.pressKeys(...goal.split(""), ENTER);
  await waitUntil(session, `${inPage('[data-testid="goals-card"]')}.innerText.includes(${JSON.stringify(goal)})`, "the goal in the list");
  const from = call.log.entries.length;
  const audioFrom = call.tap.messages.length;
  await session.click('//button[contains(., "Start Recording")]');
  await waitUntil(session, inPage('[data-testid="in-call-view"]'), "the in-call view");
  await call.log.waitForEvent("connected", { from });
  await call.tap.waitFor((message) => message.kind === "audio", "the first audio from the app", { from: audioFrom });
  // The transcript panel opens from the bottom bar's segment count.
  await session.click('//button[contains(., "segments")]');
  await waitUntil(session, inPage('[data-testid="transcript-panel"]'), "the transcript panel");
}

// Says the sentence and waits until its final words are in the screen's transcript.
export async function sayAndSee(call: CallRig, sentence: string): Promise<void> {
  const from = call.log.entries.length;
  await call.voice.say(sentence);
  const finals = () =>
    call.log.entries
      .slice(from)
      .filter(isTranscript)
      .map((entry) => entry.payload.segment)
      .filter((segment) => segment.is_final);
  await call.log.waitFor(
    (entry) => isTranscript(entry) && entry.payload.segment.is_final && coverage(sentence, finals().map((segment) => segment.text).join(" ")) >= 0.8,
    `the words of "${sentence}"`,
    { from },
  );
  const shown = finals().at(-1)!.text;
  await waitUntil(
    call.app.session,
    `${inPage('[data-testid="transcript-panel"]')}.innerText.includes(${JSON.stringify(shown)})`,
    `"${shown}" in the transcript`,
  );
}

export interface SavedCall {
  id: string;
  status: string;
  startedAt: string;
  endedAt?: string;
  duration: number;
  goals: { content: string }[];
  transcript: { text: string; isFinal: boolean; timestamp: number }[];
}

// The service's record of the call started last, or undefined when it has none.
export async function newestSavedCall(serviceUrl: string, token: string): Promise<SavedCall | undefined> {
  const headers = { Authorization: `Bearer ${token}` };
  const listed = (await (await fetch(`${serviceUrl}/api/calls`, { headers })).json()) as { calls: SavedCall[] };
  const newest = listed.calls.sort((a, b) => b.startedAt.localeCompare(a.startedAt))[0];
  if (!newest) return undefined;
  const response = await fetch(`${serviceUrl}/api/calls/${encodeURIComponent(newest.id)}`, { headers });
  return ((await response.json()) as { call: SavedCall }).call;
}

// The app is the driver's child: the one running the given binary (the build's by default).
export function appPid(started: Rig, binary?: string): number {
  const pids = started.driver.child.pid ? childrenOf(started.driver.child.pid) : [];
  const pid = pids.find((candidate) => {
    try {
      const exe = readlinkSync(`/proc/${candidate}/exe`);
      return binary ? exe === binary : /\/zub$/.test(exe);
    } catch {
      return false;
    }
  });
  if (!pid) throw new Error(`The app is not among the driver's children (${pids.join(", ")})`);
  return pid;
}

export async function gone(pid: number, withinMs: number): Promise<boolean> {
  for (const deadline = Date.now() + withinMs; Date.now() < deadline; ) {
    if (!alive(pid)) return true;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return !alive(pid);
}
