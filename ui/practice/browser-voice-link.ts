// The voice link over the page's own WebRTC and microphone, for web views that have them.
import type { MicrophoneStream, RemoteTrackEvent, VoiceLink, VoicePeer, VoicePlayback } from "./voice-link";

/** A hidden element that plays the buyer's voice as soon as the remote track arrives. */
function audioElementPlayback(): VoicePlayback {
  const element = document.createElement("audio");
  element.autoplay = true;
  element.setAttribute("playsinline", "");
  element.hidden = true;
  document.body.appendChild(element);
  return {
    async play(event: RemoteTrackEvent) {
      const stream = event.streams?.[0];
      if (!stream) return;
      element.srcObject = stream as MediaStream;
      await element.play();
    },
    release() {
      element.pause();
      element.srcObject = null;
      element.remove();
    },
  };
}

export const browserVoiceLink: VoiceLink = {
  createPeer: () => new RTCPeerConnection() as unknown as VoicePeer,
  getMicrophone: async (deviceId?: string) =>
    (await navigator.mediaDevices.getUserMedia({
      audio: deviceId ? { deviceId: { exact: deviceId } } : true,
    })) as unknown as MicrophoneStream,
  createPlayback: audioElementPlayback,
};
