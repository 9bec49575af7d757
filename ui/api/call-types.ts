// Records of a live call that are saved with the call and read back from the server.

export interface TranscriptEntry {
  id: string;
  text: string;
  speaker: string;
  isFinal: boolean;
  confidence: number;
  /** Milliseconds: the segment's start offset for a live call, the arrival time for practice. */
  timestamp: number;
}

export interface CallGoal {
  id: string;
  content: string;
  completed: boolean;
  completedAt?: number;
}

export type ActionItemSource = "manual" | "ai_suggested";

export interface ActionItem {
  id: string;
  content: string;
  source: ActionItemSource;
  completed: boolean;
  createdAt: number;
}

export interface SpeakerMapping {
  speakerId: string;
  label: string;
  isUser: boolean;
}

export type Momentum = "positive" | "neutral" | "stalling";
export type CoachingType =
  | "positive_reinforcement"
  | "strategic_nudge"
  | "corrective"
  | "phase_transition"
  | "momentum_update";

export interface LiveCoaching {
  message: string;
  context?: string;
  talkTimeAdvice?: string;
  callHealth?: number;
  momentum?: Momentum;
  coachingType?: CoachingType;
  suggestedQuestion?: string;
  achievedGoals?: number[];
}

/** An insight as the server sends it; the live call adds id, arrival time and dismissal. */
export interface InsightResult {
  type: string;
  content: string;
  suggestion: string;
  triggerQuote: string;
  confidence: number;
}

/** A transcript line as the AI endpoints take it. */
export interface TranscriptLine {
  speaker: string;
  text: string;
  timestamp: number;
  isFinal?: boolean;
}
