// The local voice model over real HTTP and a real WebRTC peer on loopback.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type SignedInUser, type TestService } from "../test-support/test-service.js";
import { VoiceClient } from "./testing/voice-client.js";
import { synthesize } from "./voice-audio.js";

let t: TestService;
let ana: SignedInUser;
beforeAll(async () => {
  t = await startTestService();
  ana = await t.signIn();
});
afterAll(() => t.close());

async function token(): Promise<string> {
  const res = await ana.api("POST", "/api/training/session", { scenario: { type: "budget", difficulty: "medium" } });
  return res.body.ephemeralToken as string;
}

const endpoint = () => `${t.base}/v1/realtime?model=gpt-4o-realtime-preview-2024-12-17`;
const instructions = ["## Language", "Speak in English.", "", "Name: Alex", "Company: TechCorp Inc.", "", "## Your Buyer Personality", "You are very cost-conscious.", ""].join("\n");
const session = {
  modalities: ["text", "audio"],
  instructions,
  voice: "alloy",
  input_audio_transcription: { model: "whisper-1" },
  turn_detection: { type: "server_vad", threshold: 0.5, prefix_padding_ms: 300, silence_duration_ms: 800 },
};

describe("the realtime endpoint refuses", () => {
  it.each([
    ["no token", async () => ({ auth: "", body: "v=0\r\n" }), 401],
    ["an unknown token", async () => ({ auth: "Bearer ek_nope", body: "v=0\r\n" }), 401],
    ["an expired token", async () => ({ auth: `Bearer ${t.service.context.realtimeTokens.issue(Date.now() - 120_000)}`, body: "v=0\r\n" }), 401],
    ["a body that is not an SDP offer", async () => ({ auth: `Bearer ${await token()}`, body: "hello" }), 400],
  ])("%s", async (_name, make, status) => {
    const { auth, body } = await make();
    const res = await fetch(endpoint(), { method: "POST", headers: { Authorization: auth, "Content-Type": "application/sdp" }, body });
    expect(res.status).toBe(status);
    expect((await res.json()).error).toMatch(/\w/);
  });
});

describe("a conversation with the local voice model", () => {
  it("greets, transcribes the user's sentence, replies, and ends with the peer", async () => {
    const client = new VoiceClient();
    try {
      const connected = await client.connect(endpoint(), await token());
      expect(connected.status).toBe(201);
      expect(t.service.context.realtime.sessions.size).toBe(1);

      client.send({ type: "session.update", session });
      expect((await client.next("session.updated")).session).toMatchObject({ voice: "alloy" });

      client.send("not json");
      expect((await client.next("error")).error).toMatchObject({ message: expect.stringMatching(/JSON/) });

      client.send({ type: "response.create" });
      const greeting = await client.next("response.audio_transcript.done");
      expect(greeting.transcript).toBe("Hi, this is Alex from TechCorp Inc. What would you like to discuss with me today?");
      expect(client.heard.filter((level) => level > 0.01).length).toBeGreaterThan(25); // over half a second of voice

      const before = client.events.length;
      await client.speak(await synthesize("What is your budget for this project"));
      const heard = await client.next("conversation.item.input_audio_transcription.completed", before);
      expect(String(heard.transcript).toLowerCase()).toContain("budget");
      const answer = await client.next("response.audio_transcript.done", before);
      expect(answer.transcript).toMatch(/^You mentioned budget\./);

      const ended = new Promise<void>((resolve) => (t.service.context.realtime.onSessionEnd = () => resolve()));
      await client.close();
      await ended;
      expect(t.service.context.realtime.sessions.size).toBe(0);
    } finally {
      await client.close();
    }
  }, 60_000);
});
