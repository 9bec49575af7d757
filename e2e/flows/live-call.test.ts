// One live call through the whole program: the page asks the service for a transcription
// session and starts the call through the bridge; sentences spoken into the microphone come
// back as transcript events in the page; pause drops what is said meanwhile; stop reports the
// talk time and the number of utterances, and lets go of the microphone.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startCallRig, type CallRig } from "../rig/call-rig.ts";
import { waitUntil, type CallLogEntry, type TranscriptSegment } from "../rig/page.ts";
import { saveScreenshot } from "../rig/app-rig.ts";

type Result = Extract<CallLogEntry, { kind: "result" }>;
type TranscriptEntry = { kind: "event"; at: number; payload: { type: "transcript"; segment: TranscriptSegment } };

const sentences = [
  "please send me the pricing proposal by friday",
  "can you send the contract to our legal team",
  "our budget is approved for this year",
];
const duringPause = "the meeting starts at nine tomorrow morning";
const afterResume = "thank you for your time today";
// Louder than the null sink's silence, far quieter than speech.
const VOICE_LEVEL = 1000;

let call: CallRig;
const results: Record<string, Result> = {};

beforeAll(async () => {
  call = await startCallRig();
}, 90_000);

afterAll(async () => {
  await call?.close();
});

const isTranscript = (entry: CallLogEntry): entry is TranscriptEntry => entry.kind === "event" && entry.payload.type === "transcript";
const transcripts = () => call.log.entries.filter(isTranscript).map((entry) => entry.payload.segment);
const words = (text: string) => text.toLowerCase().split(/\s+/).filter(Boolean);

// Share of the sentence's words found in `text`. The recogniser now and then drops or swaps a
// short word of speech that went through a loudspeaker-and-microphone path; most must be there.
function coverage(sentence: string, text: string): number {
  const heard = new Set(words(text));
  const spoken = words(sentence);
  return spoken.filter((word) => heard.has(word)).length / spoken.length;
}
const ENOUGH_WORDS = 0.8;

// Says the sentence and waits until the final transcripts since then hold (most of) its words.
async function sayAndHear(sentence: string): Promise<TranscriptSegment[]> {
  const from = call.log.entries.length;
  await call.voice.say(sentence);
  const finalsSince = () => call.log.entries.slice(from).filter(isTranscript).map((entry) => entry.payload.segment).filter((segment) => segment.is_final);
  await call.log.waitFor(
    (entry) => isTranscript(entry) && entry.payload.segment.is_final && coverage(sentence, finalsSince().map((segment) => segment.text).join(" ")) >= ENOUGH_WORDS,
    `final transcripts with the words of "${sentence}"`,
    { from },
  );
  return finalsSince();
}

async function invoke(command: string, args?: unknown): Promise<Result> {
  const result = await call.log.invoke(command, args);
  results[command] = result;
  return result;
}

describe("a live call", () => {
  it("lists the test microphone as the default input, and not the speakers' monitor", async () => {
    const devices = await invoke("get_audio_devices");
    expect(devices.ok).toBe(true);
    // A source is identified by the sound server's unique name and shown by its description.
    expect(devices.value).toEqual([{ id: "mic.monitor", name: "Monitor of Null Output", is_default: true }]);
  });

  it("starts with a fresh session: connecting, the call's record, connected, and the microphone open", async () => {
    const websocketUrl = await call.newStreamingUrl();
    const started = await invoke("start_call", { websocketUrl, deviceId: null });
    expect(started).toMatchObject({ ok: true });
    expect(started.value).toEqual({
      id: expect.stringMatching(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/),
      started_at: expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?\+00:00$/),
      sample_rate: expect.any(Number),
      channels: expect.any(Number),
    });
    const connecting = await call.log.waitForEvent("connecting");
    expect(call.log.indexOf(connecting)).toBeLessThan(call.log.indexOf(started));
    await call.log.waitForEvent("connected");
    await call.pulse.microphoneOpened();
    // Speech is played only once audio flows, so the start of the first sentence is not lost.
    await call.tap.waitFor((message) => message.kind === "audio", "the first audio from the app");
    await waitUntil(call.app.session, `document.querySelector('nav [data-live]')`, "the sidebar's live-call indicator");
    await saveScreenshot(call.app.session, "call-live");
  });

  it("turns each spoken sentence into partial and final transcripts with the spoken words", async () => {
    const callId = (results.start_call.value as { id: string }).id;
    for (const sentence of sentences) {
      for (const final of await sayAndHear(sentence)) {
        expect(final).toMatchObject({ speaker: "spk_0", id: expect.stringMatching(new RegExp(`^${callId}_.+`)) });
        expect(final.end_time).toBeGreaterThan(final.start_time ?? 0);
        // The utterance grew in partial results that share the final's id.
        const partials = transcripts().filter((segment) => segment.id === final.id && !segment.is_final);
        expect(partials.length).toBeGreaterThan(0);
      }
    }
  });

  it("hears nothing said during a pause and picks up again after resume", async () => {
    expect(await invoke("pause_call")).toMatchObject({ ok: true, value: null });
    await call.log.waitForEvent("paused");
    const pauseStartedSpeaking = Date.now();
    await call.voice.say(duringPause);
    expect(await invoke("resume_call")).toMatchObject({ ok: true, value: null });
    await call.log.waitForEvent("resumed");

    await sayAndHear(afterResume);
    // Not one voiced sample of the paused sentence left the app, so nothing of it came back.
    const voicedDuringPause = call.tap.messages.filter(
      (message) => message.kind === "audio" && message.at >= pauseStartedSpeaking && message.at < results.resume_call.at && message.peak > VOICE_LEVEL,
    );
    expect(voicedDuringPause).toEqual([]);
    const heard = transcripts().map((segment) => segment.text).join(" ");
    for (const word of ["meeting", "tomorrow", "morning"]) expect(heard).not.toContain(word);
  });

  it("stops with the talk time and the count of utterances, after the stopped event", async () => {
    const stopped = await invoke("stop_call");
    expect(stopped.ok).toBe(true);
    const finalIds = new Set(transcripts().filter((segment) => segment.is_final).map((segment) => segment.id));
    const value = stopped.value as { session_id: string; duration_secs: number; transcript_segments: number };
    expect(value.session_id).toBe((results.start_call.value as { id: string }).id);
    expect(value.transcript_segments).toBe(finalIds.size);
    expect(finalIds.size).toBeGreaterThanOrEqual(sentences.length + 1);

    // The call began inside start_call and ended inside stop_call (after its 500 ms wait);
    // the pause lasted from inside pause_call to inside resume_call.
    const at = (command: string) => ({ result: results[command].at, invoked: invokedAt(command) });
    const [start, stop, pause, resume] = ["start_call", "stop_call", "pause_call", "resume_call"].map(at);
    const shortest = stop.invoked + 500 - start.result - (resume.result - pause.invoked);
    const longest = stop.result - start.invoked - (resume.invoked - pause.result);
    expect(value.duration_secs * 1000).toBeGreaterThanOrEqual(shortest - 20);
    expect(value.duration_secs * 1000).toBeLessThanOrEqual(longest + 20);

    const stoppedEvent = await call.log.waitForEvent("stopped");
    expect(call.log.indexOf(stoppedEvent)).toBeLessThan(call.log.indexOf(stopped));
    expect(call.log.events.filter((event) => event.type === "error")).toEqual([]);
    await call.pulse.microphoneReleased();
    await waitUntil(call.app.session, `!document.querySelector('nav [data-live]')`, "the live-call indicator to go out");
    await saveScreenshot(call.app.session, "call-stopped");
  });
});

// When the page invoked the command last (the page's clock).
function invokedAt(command: string): number {
  const entries = call.log.entries;
  for (let index = entries.length - 1; index >= 0; index--) {
    const entry = entries[index];
    if (entry.kind === "invoked" && entry.command === command) return entry.at;
  }
  throw new Error(`${command} was never invoked`);
}
