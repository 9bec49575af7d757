// Both sides of a call on the live call screen: the seller speaks into the microphone and the
// buyer, in another voice, out of the computer's speakers (the default output, whose monitor
// the app captures beside the microphone). Each line shows once, labelled You or Prospect, and
// is saved so; with the speakers also leaking into the microphone (a laptop without a headset)
// no line is doubled; and with the setting off only the seller is heard.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { saveScreenshot } from "../rig/app-rig.ts";
import { routeScreenStreamsThroughTap, startCallRig, type CallRig } from "../rig/call-rig.ts";
import { coverage, inPage, isTranscript, newestSavedCall, startScreenCall } from "../rig/call-screen.ts";
import { settle, waitUntil, type TranscriptSegment } from "../rig/page.ts";
import { createVoice, type Voice } from "../rig/speech.ts";

type Side = "you" | "prospect";
type SidedSegment = TranscriptSegment & { side?: Side };
const LABEL: Record<Side, string> = { you: "You", prospect: "Prospect" };

// Sentences both voices say word for word to the recogniser; within a call no two share a word
// that is not also in the other side's lines, so a doubled line cannot hide behind the other.
const headset = [
  { side: "you", sentence: "can you send the contract to our legal team" },
  { side: "prospect", sentence: "we need to think about the price" },
  { side: "you", sentence: "the meeting starts at nine tomorrow morning" },
  { side: "prospect", sentence: "who else is using your product" },
] as const;
const speakers = [
  { side: "you", sentence: "thank you for your time today" },
  { side: "prospect", sentence: "our budget is approved for this year" },
] as const;
const settingOff = { buyer: "i will check with my manager", seller: "please send me the pricing proposal by friday" };
// Enough of a sentence's words to count it as heard: the recogniser now and then swaps a short word.
const ENOUGH_WORDS = 0.8;

let call: CallRig;
let buyer: Voice;

beforeAll(async () => {
  call = await startCallRig();
  await routeScreenStreamsThroughTap(call);
  // rms is a male voice, unlike the seller's, that the recogniser also hears word for word.
  buyer = createVoice(call.pulse.clientEnv, { sink: "speaker", voice: "rms" });
}, 90_000);

afterAll(async () => {
  buyer?.close();
  await call?.close();
});

const session = () => call.app.session;
const words = (text: string) => text.toLowerCase().split(/\s+/).filter(Boolean);
const voiceOf = (side: Side) => (side === "you" ? call.voice : buyer);
const eventsFrom = (from: number) => call.log.entries.slice(from).filter((entry) => entry.kind === "event").map((entry) => entry.payload as unknown as Record<string, unknown>);
const finalsFrom = (from: number) =>
  call.log.entries
    .slice(from)
    .filter(isTranscript)
    .map((entry) => entry.payload.segment as SidedSegment)
    .filter((segment) => segment.is_final);

/** The words of a sentence said in this call that no line of the other side holds. */
function ownWords(lines: readonly { side: Side; sentence: string }[], line: { side: Side; sentence: string }): string[] {
  const others = new Set(lines.filter((other) => other.side !== line.side).flatMap((other) => words(other.sentence)));
  return words(line.sentence).filter((word) => !others.has(word));
}

// Says the sentence and waits until the finals since then hold its words; returns the finals
// that hold any of them (a late piece of the line before is not this line's).
async function sayAndHear(side: Side, sentence: string): Promise<SidedSegment[]> {
  const from = call.log.entries.length;
  await voiceOf(side).say(sentence);
  await call.log.waitFor(
    (entry) => isTranscript(entry) && entry.payload.segment.is_final && coverage(sentence, finalsFrom(from).map((segment) => segment.text).join(" ")) >= ENOUGH_WORDS,
    `final transcripts with the words of "${sentence}"`,
    { from },
  );
  const spoken = new Set(words(sentence));
  return finalsFrom(from).filter((segment) => words(segment.text).some((word) => spoken.has(word)));
}

// A line is heard once and on its side: every final that holds half or more of the line's own
// words is of its side, and those words are not there twice (a line heard again through the
// speakers' echo would come back as a second final, labelled as the seller's).
function expectEachLineOnceOnItsSide(lines: readonly { side: Side; sentence: string }[], finals: SidedSegment[]): void {
  for (const line of lines) {
    const own = ownWords(lines, line);
    const holding = finals.filter((segment) => {
      const heard = new Set(words(segment.text));
      return own.filter((word) => heard.has(word)).length * 2 >= own.length;
    });
    expect(holding.length, `finals holding "${line.sentence}"`).toBeGreaterThanOrEqual(1);
    expect(holding.filter((segment) => segment.side !== line.side), `finals of "${line.sentence}" on the wrong side`).toEqual([]);
    const heardOwn = holding.flatMap((segment) => words(segment.text)).filter((word) => own.includes(word));
    expect(heardOwn.length, `own words of "${line.sentence}" heard`).toBeLessThanOrEqual(own.length);
  }
}

// The screen's transcript shows the line under the side's label.
async function screenShows(side: Side, segment: SidedSegment): Promise<void> {
  const line = `${LABEL[side]}: ${segment.text}`;
  await waitUntil(session(), `${inPage('[data-testid="transcript-panel"]')}.innerText.includes(${JSON.stringify(line)})`, `"${line}" on the screen`);
}

async function screenshotBothThemes(name: string): Promise<void> {
  await settle(session());
  await saveScreenshot(session(), `${name}-light`);
  await session().execute(`document.documentElement.classList.add("dark");`);
  await saveScreenshot(session(), `${name}-dark`);
  await session().execute(`document.documentElement.classList.remove("dark");`);
}

async function endCall(): Promise<void> {
  await session().click('//header//button[contains(., "End Call")]');
  await waitUntil(session(), `/^\\/call\\/[^/]+$/.test(location.pathname)`, "the saved call's page", 60_000);
}

describe("both sides of a call", () => {
  it("with a headset: hears the buyer from the speakers, each line once and labelled, and saves the sides", { timeout: 240_000 }, async () => {
    const from = call.log.entries.length;
    await startScreenCall(call, "Hear both sides");
    const announced = await call.log.waitFor((entry) => entry.kind === "event" && (entry.payload.type as string) === "other_side", "the other side announced", { from });
    expect(announced).toMatchObject({ payload: { type: "other_side", state: "on", device: expect.any(String) } });
    await waitUntil(session(), `${inPage('[data-testid="side-prospect"]')}?.dataset.heard === "true"`, "the prospect's meter");

    for (const [index, { side, sentence }] of headset.entries()) {
      const hearing = sayAndHear(side, sentence);
      if (index === 1) {
        // While the buyer speaks the prospect's meter moves; a picture of the call with both sides.
        await waitUntil(session(), `Number(${inPage('[data-testid="side-prospect"]')}.dataset.lit) > 0`, "the prospect's level while the buyer speaks");
        await screenshotBothThemes("both-sides-in-call");
      }
      for (const final of await hearing) await screenShows(side, final);
    }

    const finals = finalsFrom(from);
    expectEachLineOnceOnItsSide(headset, finals);
    // Each side's level rose while it spoke.
    const levels = eventsFrom(from).filter((event) => event.type === "sides");
    for (const side of ["you", "prospect"]) expect(levels.some((event) => typeof event[side] === "number" && (event[side] as number) > 0), side).toBe(true);
    await screenshotBothThemes("both-sides-transcript");

    await endCall();
    const saved = (await newestSavedCall(call.service.url, call.token)) as unknown as { transcript: { text: string; speaker: string }[] };
    for (const { side, sentence } of headset) {
      const lines = saved.transcript.filter((entry) => coverage(sentence, entry.text) >= 0.5);
      expect(lines.length, sentence).toBeGreaterThanOrEqual(1);
      expect(lines.every((entry) => entry.speaker === side), sentence).toBe(true);
    }
  });

  it("on laptop speakers, whose sound also reaches the microphone: no line doubled, labels right", { timeout: 180_000 }, async () => {
    const unloop = await call.pulse.loopSpeakersIntoMicrophone();
    try {
      const from = call.log.entries.length;
      await startScreenCall(call, "Hear both sides");
      for (const { side, sentence } of speakers) for (const final of await sayAndHear(side, sentence)) await screenShows(side, final);
      expectEachLineOnceOnItsSide(speakers, finalsFrom(from));
      await screenshotBothThemes("both-sides-speakers");
      await endCall();
    } finally {
      await unloop();
    }
  });

  it("with the setting off: only the seller is heard, and the screen shows no prospect", { timeout: 180_000 }, async () => {
    await session().click('nav a[href="/settings"]');
    await waitUntil(session(), `document.evaluate('//button[@role="tab"][contains(., "System")]', document, null, 9, null).singleNodeValue`, "the System tab");
    await settle(session());
    await session().click('//button[@role="tab"][contains(., "System")]');
    const toggle = '[data-testid="other-side-setting"] button[role="switch"]';
    await waitUntil(session(), `${inPage(toggle)}?.getAttribute("aria-checked") === "true"`, "the other-side setting, on by default");
    await waitUntil(session(), inPage('[data-testid="other-side-support"]'), "what this computer offers for it");
    await screenshotBothThemes("both-sides-setting");
    await session().click(toggle);
    await waitUntil(session(), `${inPage(toggle)}.getAttribute("aria-checked") === "false"`, "the setting turned off");

    const from = call.log.entries.length;
    await startScreenCall(call, "Only my side");
    // The buyer first: by the time the seller's words are back, the buyer's would have been too.
    await buyer.say(settingOff.buyer);
    const finals = await sayAndHear("you", settingOff.seller);
    for (const final of finals) await waitUntil(session(), `${inPage('[data-testid="transcript-panel"]')}.innerText.includes(${JSON.stringify(`Speaker 1: ${final.text}`)})`, "the seller's line");
    const heard = finalsFrom(from);
    expect(coverage(settingOff.buyer, heard.map((segment) => segment.text).join(" "))).toBeLessThan(0.5);
    expect(heard.every((segment) => segment.side === undefined)).toBe(true);
    expect(eventsFrom(from).some((event) => event.type === "other_side")).toBe(false);
    expect(await session().execute<boolean>(`return !document.querySelector('[data-testid="side-prospect"][data-heard="true"]');`)).toBe(true);
    await screenshotBothThemes("both-sides-off");
    await endCall();
  });
});
