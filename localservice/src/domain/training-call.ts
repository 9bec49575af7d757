// A practice session, the document the app reads back.
export type TrainingCall = Record<string, unknown> & {
  id: string;
  scenario: Record<string, unknown>;
  createdAt: string;
  endedAt?: string;
  duration?: number;
  transcript: Array<Record<string, unknown>>;
  overallScore: number | null;
  analysis: Record<string, unknown> | null;
};
