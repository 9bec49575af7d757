// The assistant's schedules during a live call: coaching 10 s in and every 30 s after, and an
// insight shortly after each burst of final results, never two within 2 s.
import type { InsightResult, TranscriptEntry, TranscriptLine } from "../api/call-types";
import type { LiveInsight } from "../shell/call-controller";
import { makeId } from "../common/ids";
import { responseLanguageForTranscription } from "../i18n/transcription-languages";
import type { LiveCallHost, TimerHandle } from "./live-call-parts";
import { toError } from "./live-call-parts";
import { readAchievedGoals, readCoaching, readInsight } from "./server-answers";
import { UNKNOWN_SPEAKER } from "./speaker-tally";

export const FIRST_COACHING_MS = 10_000;
export const COACHING_INTERVAL_MS = 30_000;
export const INSIGHT_DEBOUNCE_MS = 500;
export const INSIGHT_MIN_GAP_MS = 2_000;
const MIN_SEGMENTS = 3;
const RECENT_FINALS = 10;
// Insights are handed to the screen as they arrive and dismissed there; only the newest few are
// kept, so a two-hour call (one every 2 s at most) does not carry thousands of them.
export const KEPT_INSIGHTS = 20;

export const lineOf = (entry: TranscriptEntry): TranscriptLine => ({
  speaker: entry.speaker || UNKNOWN_SPEAKER,
  text: entry.text,
  timestamp: entry.timestamp,
});

export class AssistantSchedules {
  private insightTimer: TimerHandle | null = null;
  private firstCoachingTimer: TimerHandle | null = null;
  private coachingInterval: TimerHandle | null = null;
  /** On the monotonic clock: a wall clock set back must not hold insights off for the time it went back. */
  private lastInsightRequestAt: number | null = null;

  constructor(private readonly host: LiveCallHost) {}

  /** A new call: the insight gap starts afresh. */
  reset(): void {
    this.lastInsightRequestAt = null;
    this.cancelInsight();
  }

  /** The repeating request starts at the first one, so requests come 10 s, 40 s, 70 s … in. */
  startCoaching(): void {
    const { scheduler } = this.host;
    this.firstCoachingTimer = scheduler.setTimeout(() => {
      this.firstCoachingTimer = null;
      console.log("[Zub] First coaching request (10s mark)");
      void this.requestCoaching();
      this.coachingInterval = scheduler.setInterval(() => void this.requestCoaching(), COACHING_INTERVAL_MS);
    }, FIRST_COACHING_MS);
  }

  stopCoaching(): void {
    const { scheduler } = this.host;
    if (this.firstCoachingTimer !== null) scheduler.clearTimeout(this.firstCoachingTimer);
    if (this.coachingInterval !== null) scheduler.clearInterval(this.coachingInterval);
    this.firstCoachingTimer = this.coachingInterval = null;
  }

  /** A final result arrived: an insight is asked for once the burst is over. */
  armInsight(): void {
    this.cancelInsight();
    this.insightTimer = this.host.scheduler.setTimeout(() => {
      this.insightTimer = null;
      void this.requestInsight();
    }, INSIGHT_DEBOUNCE_MS);
  }

  cancelInsight(): void {
    if (this.insightTimer !== null) this.host.scheduler.clearTimeout(this.insightTimer);
    this.insightTimer = null;
  }

  dispose(): void {
    this.stopCoaching();
    this.cancelInsight();
  }

  private async requestCoaching(): Promise<void> {
    const state = this.host.state();
    const { transcript, goals } = state;
    if (transcript.length < MIN_SEGMENTS) {
      console.log("[Zub] Skipping coaching - not enough segments (need 3)");
      return;
    }
    // Achieved goals are indexes into the list sent, whatever the list looks like when the answer comes.
    const sentGoalIds = goals.map((goal) => goal.id);
    try {
      const answer = await this.host.api.requestCoaching({
        transcript: transcript.map((entry) => ({ ...lineOf(entry), isFinal: entry.isFinal })),
        speakerMappings: state.speakerMappings,
        goals: goals.map((goal) => goal.content),
        productContext: state.productContext,
        talkTimePercentage: state.userTalkPercentage,
        durationSeconds: state.duration,
        responseLanguage: responseLanguageForTranscription(state.languageCode),
      });
      // An answer without a message keeps the card as it is, but the goals it reached still count.
      const coaching = readCoaching(answer);
      const achieved = new Set(readAchievedGoals(answer).flatMap((index) => (index < sentGoalIds.length ? [sentGoalIds[index]] : [])));
      const now = this.host.clock.now();
      const marked = this.host.state().goals.map((goal) =>
        achieved.has(goal.id) && !goal.completed ? { ...goal, completed: true, completedAt: now } : goal,
      );
      this.host.set(coaching ? { coaching, goals: marked } : { goals: marked });
    } catch (failure) {
      console.error("[Zub] Coaching request failed:", toError(failure).message);
    }
  }

  private async requestInsight(): Promise<void> {
    const now = this.host.clock.monotonic();
    if (this.lastInsightRequestAt !== null && now - this.lastInsightRequestAt < INSIGHT_MIN_GAP_MS) return;
    const state = this.host.state();
    if (state.transcript.length < MIN_SEGMENTS) return;
    const recent = lastFinals(state.transcript, RECENT_FINALS);
    if (recent.length < 2) return;
    this.lastInsightRequestAt = now;
    this.host.set({ isAnalyzingInsight: true });
    try {
      const answer = await this.host.api.requestInsight({
        recentTranscript: recent.map(lineOf),
        speakerMappings: state.speakerMappings,
        goals: state.goals.map((goal) => goal.content),
        productContext: state.productContext,
        responseLanguage: responseLanguageForTranscription(state.languageCode),
      });
      const found: InsightResult | null = readInsight(answer);
      if (found) {
        const arrived = this.host.clock.now();
        const insight: LiveInsight = { id: makeId("insight", arrived), ...found, timestamp: arrived, dismissed: false };
        this.host.set({ insights: [...this.host.state().insights, insight].slice(-KEPT_INSIGHTS) });
        this.host.callbacks.onInsightDetected?.(insight);
      }
    } catch (failure) {
      console.error("[Zub] Insight request failed:", toError(failure).message);
    } finally {
      this.host.set({ isAnalyzingInsight: false });
    }
  }
}

/** The last `count` final entries, oldest first, read from the end: a long call's transcript is not walked per insight. */
export function lastFinals(entries: readonly TranscriptEntry[], count: number): TranscriptEntry[] {
  const found: TranscriptEntry[] = [];
  for (let index = entries.length - 1; index >= 0 && found.length < count; index--) if (entries[index].isFinal) found.push(entries[index]);
  return found.reverse();
}
