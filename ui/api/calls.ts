import { jsonBody, request } from "./client";
import { queryString } from "./query-string";
import { pathSegment } from "./path-segment";
import { responseLanguage } from "./response-language";
import type { ActionItem, CallGoal, TranscriptEntry } from "./call-types";
import type { AdvancedModeConfig } from "./settings";

export type CallStatus = "PROCESSING" | "COMPLETED" | (string & {});

export interface KeyMoment {
  timestamp: number;
  type: string;
  title: string;
  quote?: string;
}

export interface CallSummary {
  overview?: string;
  customOutput?: string;
  agentRole?: string;
  followUpEmail?: string;
  keyMoments?: KeyMoment[];
  actionItems?: string[];
}

/** A saved call. Any field may be missing; readers apply their own defaults. */
export interface CallRecord {
  id: string;
  title?: string;
  status?: CallStatus;
  startedAt?: string;
  endedAt?: string;
  duration?: number;
  dealHealth?: number;
  goals?: CallGoal[];
  actionItems?: ActionItem[];
  transcript?: TranscriptEntry[];
  summary?: CallSummary | null;
  insights?: Array<{ type?: string }>;
}

export interface CallListFilters {
  status?: string;
  limit?: number;
  offset?: number;
}

export interface CallSearchResult {
  calls: CallRecord[];
  scores: number[];
  reasons: string[];
}

export interface NewCall {
  title: string;
  startedAt: string;
  goals: CallGoal[];
}

export function createCall(call: NewCall): Promise<{ call: CallRecord }> {
  return request("/api/calls", { method: "POST", body: jsonBody(call) });
}

export function listCalls(filters: CallListFilters = {}): Promise<{ calls: CallRecord[] }> {
  const query = queryString([
    ["status", filters.status],
    ["limit", filters.limit],
    ["offset", filters.offset],
  ]);
  return request(`/api/calls${query}`);
}

export function searchCalls(query: string, limit = 20): Promise<CallSearchResult> {
  return request("/api/calls/search", { method: "POST", body: jsonBody({ query: query.trim(), limit }) });
}

export function getCall(id: string): Promise<{ call: CallRecord }> {
  return request(`/api/calls/${pathSegment(id)}`);
}

/** Sends only the fields to change; arrays are sent whole. */
export function updateCall(id: string, changes: Record<string, unknown>): Promise<{ call: CallRecord }> {
  return request(`/api/calls/${pathSegment(id)}`, { method: "PATCH", body: jsonBody(changes) });
}

export async function deleteCall(id: string): Promise<void> {
  await request(`/api/calls/${pathSegment(id)}`, { method: "DELETE" });
}

export interface AnalyzeCallOptions {
  /** The assistant configuration that governed the call; null when none, left out when not known. */
  advancedMode?: AdvancedModeConfig | null;
}

/** Always asks for the analysis in the UI's response language. */
export function analyzeCall(
  id: string,
  options: AnalyzeCallOptions = {},
): Promise<{ summary: CallSummary; call?: CallRecord }> {
  const body: Record<string, unknown> = { responseLanguage: responseLanguage() };
  if (options.advancedMode !== undefined) body.advancedMode = options.advancedMode;
  return request(`/api/calls/${pathSegment(id)}/analyze`, { method: "POST", body: jsonBody(body) });
}
