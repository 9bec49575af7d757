// The contract between the live call screen and whatever runs the call behind it: the live
// controller over the core's call engine, or the practice engine over the realtime voice peer.
// The screen only reads this state and calls these operations, so either runs it unchanged.
import type { ActionItem, CallGoal, LiveCoaching, SpeakerMapping, TranscriptEntry } from "../api/call-types";
import type { AdvancedModeConfig, ProductContext } from "../api/settings";

export interface LiveInsight {
  id: string;
  type: string;
  content: string;
  suggestion: string;
  triggerQuote: string;
  confidence: number;
  /** Epoch ms of arrival. */
  timestamp: number;
  dismissed: boolean;
}

export interface SpeakerStats {
  speakerId: string;
  label: string;
  wordCount: number;
  speakingTimeMs: number;
  /** Whole percent of all words, 0–100. */
  percentage: number;
}

export interface CallSessionInfo {
  id: string;
  status: "recording" | "completed";
  startedAt: string;
  endedAt?: string;
  duration?: number;
  transcript: TranscriptEntry[];
}

export interface CallControllerState {
  session: CallSessionInfo | null;
  callId: string | null;
  transcript: TranscriptEntry[];
  insights: LiveInsight[];
  coaching: LiveCoaching | null;
  isRecording: boolean;
  isConnecting: boolean;
  isPaused: boolean;
  isAnalyzing: boolean;
  isAnalyzingInsight: boolean;
  /** The call clock in seconds. */
  duration: number;
  error: Error | null;
  connectionLost: boolean;
  isAuthenticated: boolean;
  speakerMappings: SpeakerMapping[];
  goals: CallGoal[];
  actionItems: ActionItem[];
  productContext: ProductContext | null;
  languageCode: string;
  advancedModeConfig: AdvancedModeConfig | null;
  // Derived from the transcript and the mappings.
  speakers: string[];
  speakerStats: SpeakerStats[];
  userTalkPercentage: number;
}

export interface StartRecordingOptions {
  deviceId?: string | null;
  languageCode?: string;
}

export interface CallController {
  /** The current state; replaced (never mutated) on every change. */
  getState(): CallControllerState;
  /** Calls the listener after every state change; returns the unsubscribe function. */
  subscribe(listener: () => void): () => void;

  startRecording(options?: StartRecordingOptions): Promise<void>;
  /** Ends the call with analysis. */
  stopRecording(): Promise<void>;
  /** Ends the call and saves what was captured, without analysis. */
  endCallWithoutAnalysis(): Promise<void>;
  pauseRecording(): Promise<void>;
  resumeRecording(): Promise<void>;
  reconnect(): Promise<void>;
  addGoal(content: string): void;
  toggleGoal(id: string): void;
  removeGoal(id: string): void;
  addActionItem(content: string): void;
  toggleActionItem(id: string): void;
  removeActionItem(id: string): void;
  dismissInsight(id: string): void;
  getSpeakerLabel(speakerId: string): string;
  setAdvancedModeConfig(config: AdvancedModeConfig | null): void;
  /** Releases timers, subscriptions and anything the call still holds; the screen calls it on unmount. */
  dispose(): void;
}
