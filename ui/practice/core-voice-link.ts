// The voice link of the desktop app: the web view has no WebRTC, so the peer connection and the
// microphone live in the core, which also plays the buyer's voice on the default output.
import { CorePeerConnection, getCoreMicrophone } from "../shell/voice-peer";
import { realtimeEndpoint } from "./sdp-exchange";
import type { MicrophoneStream, VoiceLink, VoicePeer } from "./voice-link";

export const coreVoiceLink: VoiceLink = {
  // The core's channel hands its handlers text only; the engine's accept any payload.
  createPeer: () => new CorePeerConnection({ endpoint: realtimeEndpoint() }) as unknown as VoicePeer,
  getMicrophone: async (deviceId?: string) => (await getCoreMicrophone(deviceId)) as MicrophoneStream,
  createPlayback: () => ({ play: async () => undefined, release: () => undefined }),
};
