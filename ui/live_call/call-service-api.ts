// The Service API requests a live call makes, gathered in one object so the controller can be
// handed a scripted one in tests and the real one in the app.
import { requestCoaching, requestInsight, identifySpeakers, type CoachingRequest, type IdentifySpeakersRequest, type InsightRequest } from "../api/ai";
import { analyzeCall, createCall, updateCall, type AnalyzeCallOptions, type CallRecord, type CallSummary, type NewCall } from "../api/calls";
import { requestTranscriptionSession, type TranscriptionSession } from "../api/transcription-session";
import { serviceHeaders } from "../api/client";
import { pathSegment } from "../api/path-segment";
import { authTokens } from "../auth/token-store";
import { serviceUrl } from "../shell/core-host";

export interface CallServiceApi {
  /** Null when signed out or when no session could be had (the reason is logged). */
  requestSession(languageCode: string): Promise<TranscriptionSession | null>;
  createCall(call: NewCall): Promise<{ call: CallRecord }>;
  updateCall(id: string, changes: Record<string, unknown>): Promise<unknown>;
  analyzeCall(id: string, options: AnalyzeCallOptions): Promise<{ summary: CallSummary }>;
  // Answers of the AI endpoints are read defensively by the controller, so they stay unknown here.
  requestCoaching(body: CoachingRequest): Promise<unknown>;
  requestInsight(body: InsightRequest): Promise<unknown>;
  identifySpeakers(body: IdentifySpeakersRequest): Promise<unknown>;
  /** Sends the call's last changes while the page goes away; nobody waits for the answer. */
  saveOnExit(id: string, changes: Record<string, unknown>): void;
}

// A keepalive request outlives the page, but only for small bodies; a long transcript goes
// as an ordinary request, which gets as far as it gets.
function saveOnExit(id: string, changes: Record<string, unknown>): void {
  const token = authTokens.current();
  if (!token) return;
  const url = `${serviceUrl()}/api/calls/${pathSegment(id)}`;
  const init = { method: "PATCH", headers: serviceHeaders(token), body: JSON.stringify(changes) };
  fetch(url, { ...init, keepalive: true })
    .catch(() => fetch(url, init))
    .catch(() => undefined);
}

export const serviceCallApi: CallServiceApi = {
  requestSession: requestTranscriptionSession,
  createCall,
  updateCall,
  analyzeCall,
  requestCoaching,
  requestInsight,
  identifySpeakers,
  saveOnExit,
};
