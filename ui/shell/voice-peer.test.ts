import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "./testing/fake-bridge";
import { CorePeerConnection, getCoreMicrophone, VOICE_PEER_EVENT } from "./voice-peer";

let fake: FakeBridge;

beforeEach(() => {
  fake = installFakeBridge();
  fake.handle("voice_peer_create_offer", () => ({ peer_id: "p1", sdp: "v=0\r\n" }));
  fake.handle("voice_peer_set_answer", () => null);
  fake.handle("voice_peer_send", () => null);
  fake.handle("voice_peer_set_microphone", () => null);
  fake.handle("voice_peer_close", () => null);
});
afterEach(() => fake.uninstall());

const ENDPOINT = "http://127.0.0.1:8787/v1/realtime";

async function connected() {
  const pc = new CorePeerConnection({ endpoint: ENDPOINT });
  const log: string[] = [];
  pc.ontrack = (e) => log.push(`track:${e.streams.length}`);
  pc.onconnectionstatechange = () => log.push(`state:${pc.connectionState}`);
  const mic = await getCoreMicrophone("mic.monitor");
  mic.getTracks().forEach((t) => pc.addTrack(t, mic));
  const dc = pc.createDataChannel("oai-events");
  dc.onopen = () => log.push(`open:${dc.readyState}`);
  dc.onmessage = (e) => log.push(`message:${e.data}`);
  dc.onerror = (e) => log.push(`error:${e.error.message}`);
  dc.onclose = () => log.push(`close:${dc.readyState}`);
  const offer = await pc.createOffer();
  await pc.setLocalDescription(offer);
  await pc.setRemoteDescription({ type: "answer", sdp: "v=0\r\n" });
  return { pc, dc, mic, log };
}

describe("CorePeerConnection", () => {
  it("creates the offer with the channel label and the chosen microphone", async () => {
    const { pc } = await connected();
    expect(pc.localDescription).toEqual({ type: "offer", sdp: "v=0\r\n" });
    expect(fake.calls.find((c) => c.command === "voice_peer_create_offer")?.args).toEqual({
      channel_label: "oai-events",
      microphone: true,
      device_id: "mic.monitor",
      microphone_enabled: true,
      endpoint: ENDPOINT,
      echo_cancellation: true,
    });
    expect(fake.calls.find((c) => c.command === "voice_peer_set_answer")?.args).toEqual({ peer_id: "p1", sdp: "v=0\r\n" });
  });

  it.each([
    [{ kind: "channel_open" }, ["open:open"]],
    [{ kind: "channel_message", data: '{"type":"session.updated"}' }, ['message:{"type":"session.updated"}']],
    [{ kind: "channel_error", reason: "boom" }, ["error:boom"]],
    [{ kind: "channel_close" }, ["close:closed"]],
    [{ kind: "track_playing" }, ["track:1"]],
    [{ kind: "connection_state", state: "connected" }, ["state:connected"]],
    [{ kind: "failed", reason: "ICE failed" }, ["error:ICE failed", "close:closed", "state:failed"]],
  ])("maps the core event %j to the browser's callbacks", async (event, expected) => {
    const { log } = await connected();
    fake.emit(VOICE_PEER_EVENT, { peer_id: "p1", ...event });
    expect(log).toEqual(expected);
  });

  it("ignores events of another peer and after close", async () => {
    const { pc, log } = await connected();
    fake.emit(VOICE_PEER_EVENT, { peer_id: "p0", kind: "channel_open" });
    pc.close();
    fake.emit(VOICE_PEER_EVENT, { peer_id: "p1", kind: "channel_open" });
    expect(log).toEqual(["close:closed", "state:closed"]);
    expect(fake.listenerCount(VOICE_PEER_EVENT)).toBe(0);
    expect(fake.calls.filter((c) => c.command === "voice_peer_close")).toEqual([{ command: "voice_peer_close", args: { peer_id: "p1" } }]);
  });

  it("sends only on an open channel", async () => {
    const { dc } = await connected();
    expect(() => dc.send("x")).toThrow(/not open/);
    fake.emit(VOICE_PEER_EVENT, { peer_id: "p1", kind: "channel_open" });
    dc.send('{"type":"response.create"}');
    expect(fake.calls.at(-1)).toEqual({ command: "voice_peer_send", args: { peer_id: "p1", text: '{"type":"response.create"}' } });
  });

  it("pauses and stops the microphone through the core", async () => {
    const { mic } = await connected();
    const [track] = mic.getAudioTracks();
    track.enabled = false;
    track.enabled = true;
    track.stop();
    track.enabled = false;
    const mics = fake.calls.filter((c) => c.command === "voice_peer_set_microphone").map((c) => [c.args?.enabled, c.args?.sequence]);
    // Numbered, so the core applies them in this order whatever order it runs them in.
    expect(mics).toEqual([
      [false, 0],
      [true, 1],
      [false, 2],
    ]);
    expect(track.readyState).toBe("ended");
  });

  // Events sent while the offer is being made reach the page once the peer's id is known; a
  // failure among them (a microphone that would not open) fails the offer.
  it.each([
    {
      name: "a failure fails the offer",
      early: [{ kind: "failed", reason: "Audio error: the microphone could not be opened." }],
      rejects: "Audio error: the microphone could not be opened.",
      log: ["error:Audio error: the microphone could not be opened.", "close:closed", "state:failed"],
    },
    { name: "other events are replayed", early: [{ kind: "connection_state", state: "connecting" }], rejects: null, log: ["state:connecting"] },
    { name: "another peer's events are dropped", early: [{ kind: "failed", reason: "old", peer_id: "p0" }], rejects: null, log: [] },
  ])("$name", async ({ early, rejects, log: expected }) => {
    fake.handle("voice_peer_create_offer", () => {
      for (const event of early) fake.emit(VOICE_PEER_EVENT, { peer_id: "p1", ...event });
      return { peer_id: "p1", sdp: "v=0\r\n" };
    });
    const pc = new CorePeerConnection({ endpoint: ENDPOINT });
    const log: string[] = [];
    pc.onconnectionstatechange = () => log.push(`state:${pc.connectionState}`);
    const dc = pc.createDataChannel("oai-events");
    dc.onerror = (e) => log.push(`error:${e.error.message}`);
    dc.onclose = () => log.push(`close:${dc.readyState}`);
    const offered = pc.createOffer();
    if (rejects) await expect(offered).rejects.toThrow(rejects);
    else await expect(offered).resolves.toEqual({ type: "offer", sdp: "v=0\r\n" });
    expect(log).toEqual(expected);
  });

  it("closes a peer whose offer finishes after the page closed it", async () => {
    const pc = new CorePeerConnection({ endpoint: ENDPOINT });
    const offered = pc.createOffer();
    pc.close();
    await expect(offered).rejects.toThrow(/closed/);
    expect(fake.calls.filter((c) => c.command === "voice_peer_close")).toEqual([{ command: "voice_peer_close", args: { peer_id: "p1" } }]);
  });
});
