// The engine over the desktop's own voice peer, with the core's commands answered by a fake bridge.
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeBridge, type FakeBridge } from "../shell/testing/fake-bridge";
import { VOICE_PEER_EVENT } from "../shell/voice-peer";
import { coreVoiceLink } from "./core-voice-link";
import { PracticeCallController } from "./practice-call-controller";
import { FakePracticeApi } from "./testing/fake-voice";

let host: FakeBridge;
const sent: unknown[] = [];

beforeEach(() => {
  sent.length = 0;
  host = installFakeBridge();
  host.handle("voice_peer_create_offer", () => ({ peer_id: "p1", sdp: "v=0 core offer" }));
  host.handle("voice_peer_set_answer", () => null);
  host.handle("voice_peer_set_microphone", () => null);
  host.handle("voice_peer_close", () => null);
  host.handle("voice_peer_send", (args) => void sent.push(JSON.parse(String(args?.text))));
});
afterEach(() => {
  host.uninstall();
  vi.restoreAllMocks();
});

it("sets the microphone and channel up before the offer and talks over the core's channel", async () => {
  const api = new FakePracticeApi();
  const controller = new PracticeCallController({ type: "skeptical", difficulty: "easy" }, {
    api,
    voice: coreVoiceLink,
    now: () => Date.now(),
    monotonic: () => performance.now(),
    language: () => "en",
    hasToken: () => true,
  });
  await controller.startRecording();

  const offer = host.calls.find((call) => call.command === "voice_peer_create_offer");
  expect(offer?.args).toMatchObject({ channel_label: "oai-events", microphone: true, microphone_enabled: true, endpoint: expect.stringMatching(/\/v1\/realtime$/) });
  expect(api.offers).toEqual([{ sdp: "v=0 core offer", token: "ek_1" }]);
  expect(host.calls.find((call) => call.command === "voice_peer_set_answer")?.args).toEqual({ peer_id: "p1", sdp: "v=0 answer" });

  host.emit(VOICE_PEER_EVENT, { peer_id: "p1", kind: "channel_open" });
  await vi.waitFor(() => expect(sent).toHaveLength(1));
  host.emit(VOICE_PEER_EVENT, { peer_id: "p1", kind: "channel_message", data: JSON.stringify({ type: "session.updated" }) });
  host.emit(VOICE_PEER_EVENT, {
    peer_id: "p1",
    kind: "channel_message",
    data: JSON.stringify({ type: "response.audio_transcript.done", transcript: "Hello, what brings you here?" }),
  });
  await vi.waitFor(() => expect(sent).toHaveLength(2));
  expect(sent.map((event) => (event as { type: string }).type)).toEqual(["session.update", "response.create"]);
  expect(controller.getState().transcript.map((entry) => entry.text)).toEqual(["Hello, what brings you here?"]);

  await controller.pauseRecording();
  expect(host.calls.find((call) => call.command === "voice_peer_set_microphone")?.args).toEqual({ peer_id: "p1", enabled: false, sequence: 0 });

  controller.dispose();
  expect(host.calls.some((call) => call.command === "voice_peer_close")).toBe(true);
  expect(host.listenerCount(VOICE_PEER_EVENT)).toBe(0);
});
