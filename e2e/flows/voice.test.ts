// A spoken conversation between a page script in the real app and the local voice model:
// the page creates a practice session, has the core make an offer, posts it to the realtime
// endpoint with the session's token, and drives the data channel; a sentence said into the
// microphone comes back transcribed with the buyer's reply; closing lets go of the microphone.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { saveScreenshot, type Rig } from "../rig/app-rig.ts";
import type { WebDriverSession } from "../rig/webdriver-client.ts";
import type { PulseAudio } from "../rig/pulse-audio.ts";
import type { Voice } from "../rig/speech.ts";
import { startVoiceRig, type VoiceRig } from "../rig/voice-rig.ts";
import { tokenOf } from "../rig/transcription-session.ts";


type VoiceEvent = { peer_id: string; kind: string; data?: string; state?: string; reason?: string };

let rig: VoiceRig;
let pulse: PulseAudio;
let voice: Voice;
let app: Rig;
let token: string;
let peerId: string;

beforeAll(async () => {
  rig = await startVoiceRig();
  ({ pulse, voice, app } = rig);
  token = tokenOf(rig.link);
}, 90_000);

afterAll(async () => {
  await rig?.close();
});

// Resolves once `expression` over the page's voice events is true. The page checks it on every
// event; each look lasts under the driver's script time-out and is repeated until `timeoutMs`.
async function waitForVoice(session: WebDriverSession, expression: string, what: string, timeoutMs = 60_000): Promise<void> {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    const met = await session.executeAsync<boolean>(
      `const [done] = arguments;
       const test = () => { try { return Boolean(${expression}); } catch { return false; } };
       if (test()) { done(true); return; }
       const timer = setTimeout(() => finish(false), 20000);
       const waiter = () => { if (test()) finish(true); };
       window.__voice.waiters.push(waiter);
       function finish(result) { clearTimeout(timer); window.__voice.waiters = window.__voice.waiters.filter((w) => w !== waiter); done(result); }`,
      [],
    );
    if (met) return;
  }
  const seen = await session.execute<unknown[]>("return window.__voice.events;");
  throw new Error(`Timed out after ${timeoutMs} ms waiting for ${what}; the peer reported ${JSON.stringify(seen)}`);
}

const events = () => app.session.execute<VoiceEvent[]>("return window.__voice ? window.__voice.events : [];");
const messages = async () =>
  (await events()).filter((e) => e.kind === "channel_message").map((e) => JSON.parse(e.data ?? "{}") as { type: string; transcript?: string });
const hasMessage = (type: string, after = 0) =>
  `(window.__voice.events.filter((e) => e.kind === "channel_message").slice(${after}).some((e) => JSON.parse(e.data).type === ${JSON.stringify(type)}))`;
const send = (event: unknown) =>
  app.session.executeAsync<unknown>(
    `const [peer_id, text, done] = arguments;
     window.__ZUB__.invoke("voice_peer_send", { peer_id, text }).then(() => done(null), (e) => done(String(e)));`,
    [peerId, JSON.stringify(event)],
  );

describe("a practice conversation from the page", () => {
  it("connects through the core's peer with the practice session's token", { timeout: 90_000 }, async () => {
    const connected = await app.session.executeAsync<{ peerId?: string; status?: number; failed?: string }>(
      `const [token, done] = arguments;
       const config = window.__ZUB__.config;
       window.__voice = { events: [], waiters: [] };
       window.__ZUB__.listen("voice-peer-event", (event) => {
         window.__voice.events.push(event);
         window.__voice.waiters.slice().forEach((waiter) => waiter());
       });
       (async () => {
         const session = await fetch(config.serviceUrl + "/api/training/session", {
           method: "POST",
           headers: { "Content-Type": "application/json", Authorization: "Bearer " + token },
           body: JSON.stringify({ scenario: { type: "budget", difficulty: "medium", buyerPersona: {} } }),
         }).then((r) => r.json());
         const offer = await window.__ZUB__.invoke("voice_peer_create_offer", {
           channel_label: "oai-events", microphone: true, device_id: null, microphone_enabled: true,
           endpoint: config.realtimeUrl,
         });
         const response = await fetch(config.realtimeUrl + "?model=gpt-4o-realtime-preview-2024-12-17", {
           method: "POST",
           headers: { Authorization: "Bearer " + session.ephemeralToken, "Content-Type": "application/sdp" },
           body: offer.sdp,
         });
         await window.__ZUB__.invoke("voice_peer_set_answer", { peer_id: offer.peer_id, sdp: await response.text() });
         done({ peerId: offer.peer_id, status: response.status });
       })().catch((error) => done({ failed: String(error) }));`,
      [token],
    );
    expect(connected).toMatchObject({ status: 201, peerId: expect.any(String) });
    peerId = connected.peerId!;
    await waitForVoice(app.session, `window.__voice.events.some((e) => e.kind === "channel_open")`, "the data channel to open");
    await pulse.microphoneOpened();
  });

  it("hears the buyer greet first, then answers a spoken sentence", { timeout: 150_000 }, async () => {
    await send({
      type: "session.update",
      session: { instructions: "## Your Buyer Personality\nYou are very cost-conscious.\n", turn_detection: { type: "server_vad", threshold: 0.5, prefix_padding_ms: 300, silence_duration_ms: 800 } },
    });
    await waitForVoice(app.session, hasMessage("session.updated"), "session.updated");
    await send({ type: "response.create" });
    await waitForVoice(app.session, hasMessage("response.done"), "the greeting");
    expect((await events()).some((e) => e.kind === "track_playing")).toBe(true);
    const greeted = (await messages()).find((m) => m.type === "response.audio_transcript.done");
    expect(greeted?.transcript).toMatch(/^Hi, this is Alex/);

    const from = (await messages()).length;
    await voice.say("what is your budget for this project");
    await waitForVoice(app.session, hasMessage("response.audio_transcript.done", from), "the buyer's reply");
    const after = (await messages()).slice(from);
    expect(after.find((m) => m.type === "conversation.item.input_audio_transcription.completed")?.transcript).toContain("budget");
    expect(after.find((m) => m.type === "response.audio_transcript.done")?.transcript).toMatch(/^You mentioned budget\./);
    await saveScreenshot(app.session, "voice-conversation");
  });

  it("closes and lets go of the microphone", async () => {
    const closed = await app.session.executeAsync<unknown>(
      `const [peer_id, done] = arguments;
       window.__ZUB__.invoke("voice_peer_close", { peer_id }).then(() => done(null), (e) => done(String(e)));`,
      [peerId],
    );
    expect(closed).toBeNull();
    await pulse.microphoneReleased();
    expect((await events()).filter((e) => e.kind === "failed")).toEqual([]);
  });
});
