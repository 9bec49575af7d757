// The parts of the realtime voice connection the practice engine uses: a peer connection with
// one data channel, and the microphone. The page's voice wrapper provides them; tests script them.

export interface SessionDescription {
  type: string;
  sdp?: string;
}

export interface VoiceChannel {
  readonly readyState: string;
  onopen: (() => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onerror: ((event: unknown) => void) | null;
  onclose: (() => void) | null;
  send(data: string): void;
  close(): void;
}

export interface MicrophoneTrack {
  enabled: boolean;
  stop(): void;
}

export interface MicrophoneStream {
  getTracks(): MicrophoneTrack[];
  getAudioTracks(): MicrophoneTrack[];
}

export interface RemoteTrackEvent {
  streams?: readonly unknown[];
}

export interface VoicePeer {
  createDataChannel(label: string): VoiceChannel;
  /** Where the peer carries the microphone itself, it has no tracks to add. */
  addTrack?(track: MicrophoneTrack, stream: MicrophoneStream): unknown;
  createOffer(): Promise<SessionDescription>;
  setLocalDescription(description: SessionDescription): Promise<void>;
  setRemoteDescription(description: SessionDescription): Promise<void>;
  readonly localDescription: SessionDescription | null;
  ontrack: ((event: RemoteTrackEvent) => void) | null;
  /** The browser's states; "failed", "disconnected" and "closed" mean the call is gone. */
  readonly connectionState?: string;
  onconnectionstatechange?: ((event: unknown) => void) | null;
  close(): void;
}

/** Plays the buyer's voice; released with the call. */
export interface VoicePlayback {
  play(event: RemoteTrackEvent): Promise<void>;
  release(): void;
}

export interface VoiceLink {
  createPeer(): VoicePeer;
  getMicrophone(deviceId?: string): Promise<MicrophoneStream>;
  createPlayback(): VoicePlayback;
}
