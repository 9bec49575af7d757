import { jsonBody, request } from "./client";
import { withDefaultResponseLanguage, type ResponseLanguage } from "./response-language";
import type { InsightResult, LiveCoaching, SpeakerMapping, TranscriptLine } from "./call-types";
import type { ProductContext } from "./settings";

export interface CoachingRequest {
  transcript: TranscriptLine[];
  speakerMappings: SpeakerMapping[];
  goals: string[];
  productContext: ProductContext | null;
  talkTimePercentage: number;
  durationSeconds: number;
  responseLanguage?: ResponseLanguage;
}

export interface InsightRequest {
  recentTranscript: TranscriptLine[];
  speakerMappings: SpeakerMapping[];
  goals: string[];
  productContext: ProductContext | null;
  /** Tells the server what kind of call the lines come from (a practice call says so). */
  callContext?: { callType: string };
  responseLanguage?: ResponseLanguage;
}

export interface IdentifySpeakersRequest {
  transcript: TranscriptLine[];
  productContext: ProductContext | null;
}

export interface SpeakerRole {
  speakerId: string;
  role: "seller" | "buyer" | (string & {});
}

export interface MeetingContext {
  meetingTitle: string;
  attendeeNames: string[];
  attendeeCompany?: string;
  meetingDescription?: string;
}

// The wire value of a follow-up call is "follow-up"; the service accepts nothing else.
export type CallType = "discovery" | "demo" | "negotiation" | "follow-up";

export interface PrepBriefRequest {
  productContext: ProductContext;
  goals: string[];
  callType?: CallType;
  meetingContext?: MeetingContext;
  responseLanguage?: ResponseLanguage;
}

export interface PrepBrief {
  suggestedOpening?: string;
  keyPoints: string[];
  objectionsToPrepare: Array<string | { objection: string }>;
  reminders: string[];
}

// Coaching, insights and the prep brief take the caller's language (a live call follows its
// transcription language) and fall back to the UI's.

export function requestCoaching(body: CoachingRequest): Promise<{ coaching: LiveCoaching }> {
  return request("/api/ai/coaching", { method: "POST", body: jsonBody(withDefaultResponseLanguage(body)) });
}

export function requestInsight(body: InsightRequest): Promise<{ insight: InsightResult | null }> {
  return request("/api/ai/insights", { method: "POST", body: jsonBody(withDefaultResponseLanguage(body)) });
}

export function identifySpeakers(body: IdentifySpeakersRequest): Promise<{ result: { mappings: SpeakerRole[] } }> {
  return request("/api/ai/identify-speakers", { method: "POST", body: jsonBody(body) });
}

export function requestPrepBrief(body: PrepBriefRequest): Promise<{ brief: PrepBrief }> {
  return request("/api/ai/prep-brief", { method: "POST", body: jsonBody(withDefaultResponseLanguage(body)) });
}
