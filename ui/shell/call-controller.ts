// The contract between the live call screen and whatever runs the call behind it: the live
// controller over the core's call engine, or the practice engine over the realtime voice peer.
// The screen only reads this state and calls these operations, so either runs it unchanged.
import type { ActionItem, CallGoal, LiveCoaching, SpeakerMapping, TranscriptEntry } from "../api/call-types";
import type { AdvancedModeConfig, ProductContext, UserSettings } from "../api/settings";
import type { CallSummary } from "../api/calls";
import type { OtherSideChange, SideLevels } from "../bridge/other-side";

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
  /**
   * Moves on every change of the transcript. A controller may grow one list in place instead
   * of publishing a copy per result; the version tells such a list's changes apart.
   */
  transcriptVersion?: number;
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
  /** A finished call whose save failed: kept until a retry saves it or the user lets it go. */
  unsavedCall?: UnsavedCall | null;
  /** A start is under way (the record and the stream are being set up). */
  isStarting?: boolean;
  /** An end operation (End Call, Save Progress, a retry) is running: the end buttons wait for it. */
  isEnding?: boolean;
  /** The core could not write the call's crash-safe journal; the call goes on. */
  journalError?: string | null;
}

export interface UnsavedCall {
  callId: string;
  /** Number of transcript entries waiting to be saved. */
  entries: number;
}

/** The state of a controller before its first call: nothing recorded, nothing chosen. */
export function idleCallState(): CallControllerState {
  return {
    session: null,
    callId: null,
    transcript: [],
    insights: [],
    coaching: null,
    isRecording: false,
    isConnecting: false,
    isPaused: false,
    isAnalyzing: false,
    isAnalyzingInsight: false,
    duration: 0,
    error: null,
    connectionLost: false,
    isAuthenticated: false,
    speakerMappings: [],
    goals: [],
    actionItems: [],
    productContext: null,
    languageCode: "en-US",
    advancedModeConfig: null,
    unsavedCall: null,
    isStarting: false,
    isEnding: false,
    journalError: null,
    speakers: [],
    speakerStats: [],
    userTalkPercentage: 0,
  };
}

export interface StartRecordingOptions {
  deviceId?: string | null;
  languageCode?: string;
  /** Start even though the last call's save failed, letting that call's unsaved data go. */
  discardUnsaved?: boolean;
}

/** What the call hears of each side right now; kept apart from the state so that levels never redraw the transcript. */
export interface SidesSnapshot {
  /** The latest levels; null until the core first reports them. */
  levels: SideLevels | null;
  /** The latest change of the other side's capture; null until the core reports one. */
  otherSide: OtherSideChange | null;
  /** The user put the notice about that change away. */
  noticeDismissed: boolean;
}

export interface SidesFeed {
  get(): SidesSnapshot;
  subscribe(listener: () => void): () => void;
  dismissNotice(): void;
}

/** What the screen wants to hear from a controller it creates. */
export interface CallControllerCallbacks {
  onTranscriptUpdate?: (entry: TranscriptEntry) => void;
  onInsightDetected?: (insight: LiveInsight) => void;
  onError?: (error: Error) => void;
  onAnalysisComplete?: (summary: CallSummary) => void;
  onCallComplete?: (callId: string) => void;
}

/** What the screen knows that a controller needs: the signed-in account, for the call's journal. */
export interface CallControllerContext {
  account?: () => string | null;
}

/** How a screen gets the controller it drives (the live one, or practice's). */
export type CallControllerFactory = (callbacks: CallControllerCallbacks, context?: CallControllerContext) => CallController;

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
  /** Takes the product context and default goals from the user's settings. */
  applyUserSettings?(settings: UserSettings): void;
  /** Saves the call whose save failed again (no analysis). */
  retrySave?(): Promise<void>;
  /** Lets the unsaved call go, on the user's word. */
  discardUnsavedCall?(): void;
  /** Saves what it can, without waiting, as the page goes away mid-call. */
  saveOnExit?(): void;
  /** Saves what the server lacks before the app quits; the app waits briefly for it. */
  saveBeforeQuit?(): Promise<void>;
  /** Both sides of a live call as the core hears them; a controller without one shows no levels. */
  readonly sides?: SidesFeed;
  /** Releases timers, subscriptions and anything the call still holds; the screen calls it on unmount. */
  dispose(): void;
}
