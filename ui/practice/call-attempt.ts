// What one start of a practice call opened, so it is released together when the start fails,
// the call ends or its screen closes.
import { LOG } from "./training-log";
import type { MicrophoneStream, VoiceChannel, VoicePeer, VoicePlayback } from "./voice-link";

// Thrown inside a start whose screen has gone, to unwind it without reporting anything.
export const ABORTED = Symbol("aborted");

/** What one start attempt opened, released together when it fails, ends or its screen closes. */
export class Attempt {
  aborted = false;
  peer: VoicePeer | null = null;
  playback: VoicePlayback | null = null;
  microphone: MicrophoneStream | null = null;
  channel: VoiceChannel | null = null;
  askedForResponse = false;
  released = false;

  check(): void {
    if (this.aborted) throw ABORTED;
  }

  release(): void {
    if (this.released) return;
    this.released = true;
    if (this.channel) {
      this.channel.onopen = this.channel.onmessage = this.channel.onerror = this.channel.onclose = null;
      safely(() => this.channel?.close());
    }
    if (this.peer) {
      this.peer.ontrack = null;
      safely(() => this.peer?.close());
    }
    stopMicrophone(this.microphone);
    safely(() => this.playback?.release());
  }
}

export function stopMicrophone(stream: MicrophoneStream | null): void {
  if (!stream) return;
  for (const track of stream.getTracks()) safely(() => track.stop());
}

function safely(action: () => void): void {
  try {
    action();
  } catch (error) {
    console.warn(`${LOG} Release failed:`, error);
  }
}

