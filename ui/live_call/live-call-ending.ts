// How a live call ends and what becomes of its transcript: End Call (save, then analyse),
// Save Progress (save only), a retry of a save that failed, and the saves on the way out of the
// app. Each goes through the shared saving path, one end operation at a time.
import type { ActionItem, CallGoal, TranscriptEntry } from "../api/call-types";
import type { CallSummary } from "../api/calls";
import { makeBatchIds } from "../common/ids";
import { text } from "../i18n/i18n";
import { CallSaving, keepaliveBody, withDeadline } from "../shell/call-saving";
import type { LiveCallHost } from "./live-call-parts";
import { toError } from "./live-call-parts";

export const ANALYSIS_TIMEOUT_MS = 90_000;
/** How long stop_call and the saving request may take before the end gives up (transcript kept). */
export const END_REQUEST_TIMEOUT_MS = 30_000;
/** The core waits 3 s for the page before it quits: the save on the way out must answer sooner. */
export const EXIT_SAVE_TIMEOUT_MS = 2_500;
const STREAM_GONE = "Recording not started";

export interface FinishBody {
  endedAt: string;
  duration: number;
  transcript: TranscriptEntry[];
  goals: CallGoal[];
  actionItems: ActionItem[];
  status: "PROCESSING" | "COMPLETED";
}

/** The stream side of the controller, as ending a call needs it. */
export interface EndingStream {
  /** Stops the core's call on the user's word; resolves with the stream's talk seconds (null when unknown). */
  stop(): Promise<number | null>;
  /** Seconds from the start of the call at which the current stream started. */
  offsetSeconds(): number;
  /** The call clock in whole seconds; holding it stops it. */
  callSeconds(): number;
  holdClock(): void;
  /** The controller no longer folds the core's events into this call. */
  letGo(): void;
  /** Stops the core's call without waiting, as the app goes away. */
  stopQuietly(): void;
  /** Replaces the transcript (e.g. with its final form). */
  replaceTranscript(entries: TranscriptEntry[]): void;
}

/** A duration fit to send: finite and not negative, else the fallback. */
export const soundSeconds = (value: number | null | undefined, fallback: number) =>
  typeof value === "number" && Number.isFinite(value) && value >= 0 ? value : Math.max(0, fallback);

export const endTimeoutMessage = () => text("call", "saving.endTimeout");

export class LiveCallEnding {
  private exitSaved = false;

  constructor(
    private readonly host: LiveCallHost,
    private readonly stream: EndingStream,
    readonly saving: CallSaving<FinishBody>,
    private readonly finalTranscript: () => TranscriptEntry[],
  ) {}

  /** A new call begins. */
  reset(): void {
    this.exitSaved = false;
  }

  finishBody(status: FinishBody["status"], duration: number): FinishBody {
    const state = this.host.state();
    return {
      endedAt: new Date(this.host.clock.now()).toISOString(),
      duration,
      transcript: this.finalTranscript(),
      goals: state.goals,
      actionItems: state.actionItems,
      status,
    };
  }

  private send(callId: string, body: FinishBody): Promise<void> {
    return this.saving.save(() => this.host.api.updateCall(callId, { ...body }), END_REQUEST_TIMEOUT_MS, endTimeoutMessage());
  }

  /** End Call: stop, save for analysis, analyse, open the call. */
  stopRecording = (): Promise<void> =>
    this.saving.end.run(async () => {
      const state = this.host.state();
      if (state.isAnalyzing || !state.isRecording) return;
      this.host.set({ isAnalyzing: true, isConnecting: false, isEnding: true });
      try {
        await this.runStop();
      } finally {
        this.host.set({ isEnding: false });
      }
    });

  private async runStop(): Promise<void> {
    let talkSeconds: number | null = null;
    try {
      talkSeconds = await withDeadline(this.stream.stop(), END_REQUEST_TIMEOUT_MS, endTimeoutMessage(), this.host.scheduler);
    } catch (failure) {
      const error = toError(failure);
      if (error.message !== STREAM_GONE) {
        this.failEnd(error, this.finishBody("COMPLETED", this.stream.callSeconds()), true);
        throw error;
      }
      // The stream had already ended on its own: the call is still worth saving, timed by our clock.
    }
    this.stream.letGo();

    // The saved length covers every stream of the call, not only the last one.
    const clockSeconds = this.stream.callSeconds();
    const duration = soundSeconds(talkSeconds === null ? null : this.stream.offsetSeconds() + talkSeconds, clockSeconds);
    // Built only now, so finals that arrived while the core was stopping are saved too.
    const body = this.finishBody("PROCESSING", duration);
    this.stream.replaceTranscript(body.transcript);

    const callId = this.host.state().callId;
    if (callId) {
      try {
        await this.send(callId, body);
      } catch (failure) {
        const error = toError(failure);
        this.failEnd(error, { ...body, status: "COMPLETED" }, true);
        throw error;
      }
      await this.analyse(callId);
    } else {
      this.saving.release();
    }
    const session = this.host.state().session;
    this.host.set({
      session: session ? { ...session, status: "completed", endedAt: body.endedAt, duration, transcript: body.transcript } : null,
      isPaused: false,
      duration,
      isAnalyzing: false,
      isRecording: false,
      connectionLost: false,
    });
    if (callId) this.host.callbacks.onCallComplete?.(callId);
  }

  /** Save Progress (and "Stop and save" on the way out): save what was captured, no analysis. */
  endCallWithoutAnalysis = (): Promise<void> =>
    this.saving.end.run(async () => {
      const state = this.host.state();
      if (state.isAnalyzing || !state.isRecording) return;
      this.host.set({ isEnding: true });
      try {
        await this.runSaveProgress();
      } finally {
        this.host.set({ isEnding: false });
      }
    });

  private async runSaveProgress(): Promise<void> {
    try {
      await withDeadline(this.stream.stop(), END_REQUEST_TIMEOUT_MS, endTimeoutMessage(), this.host.scheduler);
    } catch {
      // The stream may already be gone (or hang up); what was captured is saved all the same.
    }
    this.stream.letGo();
    const duration = this.stream.callSeconds();
    this.stream.holdClock();
    const callId = this.host.state().callId;
    if (callId) {
      // Even an empty call is closed, so no record stays "recording" for ever.
      const body = this.finishBody("COMPLETED", duration);
      try {
        await this.send(callId, body);
      } catch (failure) {
        const error = toError(failure);
        console.error("[Zub] Error ending call:", error.message);
        this.failEnd(error, body, false);
        return;
      }
    } else {
      this.saving.release();
    }
    this.host.set({ isRecording: false, connectionLost: false, isConnecting: false, isPaused: false, duration });
  }

  private async analyse(callId: string): Promise<void> {
    try {
      const { summary } = await withDeadline(
        this.host.api.analyzeCall(callId, { advancedMode: this.host.state().advancedModeConfig }),
        ANALYSIS_TIMEOUT_MS,
        "The analysis took too long",
        this.host.scheduler,
      );
      this.host.callbacks.onAnalysisComplete?.(summary as CallSummary);
      const texts = Array.isArray(summary?.actionItems)
        ? summary.actionItems.filter((item): item is string => typeof item === "string" && item.length > 0)
        : [];
      if (texts.length > 0) {
        const now = this.host.clock.now();
        const ids = makeBatchIds("ai", texts.length, now);
        const added: ActionItem[] = texts.map((content, index) => ({ id: ids[index], content, source: "ai_suggested", completed: false, createdAt: now }));
        this.host.set({ actionItems: [...this.host.state().actionItems, ...added] });
      }
    } catch (failure) {
      console.error("Analysis failed:", toError(failure).message);
      // Without an analysis the call would show "Processing" for ever.
      try {
        await withDeadline(this.host.api.updateCall(callId, { status: "COMPLETED" }), END_REQUEST_TIMEOUT_MS, endTimeoutMessage(), this.host.scheduler);
      } catch (saveFailure) {
        console.error("[Zub] Error ending call:", toError(saveFailure).message);
      }
    }
  }

  /** A failed end: the call leaves the screen, but its data stays until saved or let go. */
  private failEnd(error: Error, body: FinishBody, openWhenSaved: boolean): void {
    const callId = this.host.state().callId;
    this.stream.letGo();
    this.stream.holdClock();
    if (callId) this.saving.keep({ callId, body, openWhenSaved });
    else this.saving.release();
    const pending = this.saving.pending;
    this.stream.replaceTranscript(body.transcript);
    this.host.set({
      error,
      isAnalyzing: false,
      isRecording: false,
      isConnecting: false,
      connectionLost: false,
      isPaused: false,
      unsavedCall: pending ? { callId: pending.callId, entries: body.transcript.length } : null,
    });
    this.host.callbacks.onError?.(error);
  }

  retrySave = (): Promise<void> =>
    this.saving.end.run(async () => {
      if (!this.saving.pending) return;
      this.host.set({ isEnding: true });
      let saved;
      try {
        saved = await this.saving.retry(
          (pending) => this.host.api.updateCall(pending.callId, { ...pending.body, status: "COMPLETED" }),
          END_REQUEST_TIMEOUT_MS,
          endTimeoutMessage(),
        );
      } catch (failure) {
        const error = toError(failure);
        this.host.set({ error, isEnding: false });
        this.host.callbacks.onError?.(error);
        throw error;
      }
      this.host.set({ error: null, unsavedCall: null, isEnding: false });
      if (saved?.openWhenSaved) this.host.callbacks.onCallComplete?.(saved.callId);
    });

  discardUnsavedCall = (): void => {
    if (!this.saving.pending) return;
    this.saving.discard();
    this.host.set({ error: null, unsavedCall: null });
  };

  /** The window goes away with no time to wait: one keepalive request, small enough to be sent. */
  saveOnExit = (): void => {
    const { isRecording, isAnalyzing, callId, transcript } = this.host.state();
    if (!isRecording || isAnalyzing || !callId || transcript.length === 0 || this.exitSaved) return;
    this.exitSaved = true;
    this.stream.stopQuietly();
    this.host.api.saveOnExit(callId, keepaliveBody(this.finishBody("COMPLETED", this.stream.callSeconds())));
  };

  /**
   * The app is about to quit and waits briefly for the page: the call is saved as it stands (an
   * ordinary request, so no size limit). Whatever does not reach the server in time stays in the
   * journal and is offered for recovery at the next start.
   */
  saveBeforeQuit = async (): Promise<void> => {
    const { isRecording, isAnalyzing, callId } = this.host.state();
    const pending = this.saving.pending;
    if (pending) {
      await this.saving.save(
        () => this.host.api.updateCall(pending.callId, { ...pending.body, status: "COMPLETED" }),
        EXIT_SAVE_TIMEOUT_MS,
        endTimeoutMessage(),
      );
      return;
    }
    if (isAnalyzing || this.saving.end.running) {
      // The end's own save is on its way; give it the time there is.
      await withDeadline(this.saving.end.run(async () => undefined), EXIT_SAVE_TIMEOUT_MS, endTimeoutMessage(), this.host.scheduler).catch(() => undefined);
      return;
    }
    if (!isRecording || !callId) return;
    this.stream.stopQuietly();
    const body = this.finishBody("COMPLETED", this.stream.callSeconds());
    await this.saving.save(() => this.host.api.updateCall(callId, { ...body }), EXIT_SAVE_TIMEOUT_MS, endTimeoutMessage());
  };
}
