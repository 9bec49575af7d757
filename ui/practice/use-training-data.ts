// The practice screens' server reads. The dashboard shows its history and progress only when
// both arrive, so the figures never disagree with the list.
import { useQuery } from "@tanstack/react-query";
import { getTrainingProgress, getTrainingSession, listTrainingSessions, type TrainingCall, type TrainingProgress } from "../api/training";
import { LOG } from "./training-log";

export const HISTORY_LIMIT = 10;

export const trainingKeys = {
  all: ["training"] as const,
  dashboard: ["training", "dashboard"] as const,
  session: (id: string) => ["training", "session", id] as const,
};

export interface DashboardData {
  sessions: TrainingCall[];
  progress: TrainingProgress | null;
}

/** The user's IANA time zone, or undefined where the runtime cannot name it. */
export function userTimeZone(): string | undefined {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || undefined;
  } catch {
    return undefined;
  }
}

export async function loadDashboard(): Promise<DashboardData> {
  try {
    const [{ trainingCalls }, { progress }] = await Promise.all([
      listTrainingSessions({ limit: HISTORY_LIMIT }),
      getTrainingProgress(userTimeZone()),
    ]);
    return { sessions: Array.isArray(trainingCalls) ? trainingCalls : [], progress: progress ?? null };
  } catch (error) {
    console.error(`${LOG} Failed to fetch training data:`, error);
    return { sessions: [], progress: null };
  }
}

export function useDashboardData() {
  // Always fresh on entry: the user usually arrives straight from a finished session.
  return useQuery({ queryKey: trainingKeys.dashboard, queryFn: loadDashboard, staleTime: 0, retry: false });
}

export function useTrainingSession(id: string) {
  return useQuery({
    queryKey: trainingKeys.session(id),
    queryFn: async () => {
      try {
        return (await getTrainingSession(id)).trainingCall;
      } catch (error) {
        console.error(`${LOG} Failed to fetch training call:`, error);
        throw error;
      }
    },
    staleTime: 0,
    retry: false,
  });
}
