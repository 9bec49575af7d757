// A saved call, the document the app reads back.
export type CallRecord = Record<string, unknown> & {
  id: string;
  title: string;
  status: string;
  startedAt: string;
  duration?: number;
  dealHealth?: number;
  goals: Array<Record<string, unknown>>;
  actionItems: Array<Record<string, unknown>>;
  transcript: Array<Record<string, unknown>>;
  insights: Array<Record<string, unknown>>;
  summary: Record<string, unknown> | null;
};
