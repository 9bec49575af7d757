import { jsonBody, request } from "./client";
import { queryString } from "./query-string";
import { pathSegment } from "./path-segment";
import { responseLanguage } from "./response-language";
import type { TranscriptEntry } from "./call-types";

export type ScenarioType = "skeptical" | "technical" | "budget" | "executive" | "comparison" | "custom";
export type Difficulty = "easy" | "medium" | "hard";

export interface BuyerPersona {
  name?: string;
  company?: string;
  role?: string;
}

/** The scenario as the server stores it with a session. */
export interface SessionScenario {
  type: ScenarioType;
  difficulty: Difficulty;
  buyerPersona: BuyerPersona;
  customObjections?: string[];
}

export interface TrainingAnalysis {
  overallScore: number;
  summary: string;
  strengths: Array<{ area: string; description: string; examples: string[] }>;
  areasToImprove: Array<{ area: string; description: string; suggestions: string[] }>;
  keyMoments: Array<{ type: string; title: string; description: string; quote?: string }>;
  skillScores: Record<string, number>;
  suggestedScenarios: string[];
}

export interface TrainingCall {
  id: string;
  scenario: SessionScenario;
  createdAt: string;
  endedAt?: string;
  duration?: number;
  transcript?: TranscriptEntry[];
  overallScore: number | null;
  analysis?: TrainingAnalysis | null;
}

export interface TrainingProgress {
  totalSessions: number;
  averageScore?: number | null;
  currentStreak: number;
  weeklyGoal: number;
  recentScores: number[];
  skillTrends: Record<string, number[]>;
  strengthAreas: string[];
  weaknessAreas: string[];
}

export interface TrainingSessionSave {
  endedAt: string;
  duration: number;
  transcript: TranscriptEntry[];
}

export function createTrainingSession(
  scenario: SessionScenario,
): Promise<{ trainingCall: TrainingCall; ephemeralToken: string }> {
  return request("/api/training/session", { method: "POST", body: jsonBody({ scenario }) });
}

export async function saveTrainingSession(id: string, session: TrainingSessionSave): Promise<void> {
  await request(`/api/training/${pathSegment(id)}`, { method: "PATCH", body: jsonBody(session) });
}

/** Always asks for the analysis in the UI's response language. */
export function analyzeTrainingSession(id: string): Promise<{ analysis: TrainingAnalysis }> {
  return request(`/api/training/${pathSegment(id)}/analyze`, {
    method: "POST",
    body: jsonBody({ responseLanguage: responseLanguage() }),
  });
}

export function listTrainingSessions(
  params: { limit?: number; offset?: number } = {},
): Promise<{ trainingCalls: TrainingCall[] }> {
  const query = queryString([
    ["limit", params.limit],
    ["offset", params.offset],
  ]);
  return request(`/api/training${query}`);
}

export function getTrainingSession(id: string): Promise<{ trainingCall: TrainingCall }> {
  return request(`/api/training/${pathSegment(id)}`);
}

/** `timeZone` (an IANA name) makes the server count the streak's days where the user lives. */
export function getTrainingProgress(timeZone?: string): Promise<{ progress: TrainingProgress }> {
  return request(`/api/training/progress${queryString([["timeZone", timeZone]])}`);
}
