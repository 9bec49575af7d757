// What happens to a call's transcript when the call ends, in one place for the live and the
// practice engines: one end operation at a time, requests that give up instead of hanging, a
// failed save kept for Retry, the crash-safe journal fed and dropped only once the server has
// the call, and the update restart held from Start until the save has settled.
import type { JournalCommands, JournalKind, JournalSpec } from "./call-journal";

type TimerHandle = ReturnType<typeof setTimeout>;

export interface Timers {
  setTimeout(callback: () => void, ms: number): TimerHandle;
  clearTimeout(handle: TimerHandle): void;
}

export const globalTimers: Timers = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (handle) => clearTimeout(handle),
};

/** How long page-owned notes wait for more changes before they go to the journal. */
export const JOURNAL_NOTE_DELAY_MS = 1_000;
/** The Fetch standard's limit for the bodies of keepalive requests together. */
export const KEEPALIVE_LIMIT_BYTES = 64 * 1024;

/** Rejects with `message` when `work` has not settled within `ms`; the work itself is left to finish. */
export function withDeadline<T>(work: Promise<T>, ms: number, message: string, timers: Timers = globalTimers): Promise<T> {
  let timer: TimerHandle | null = null;
  const deadline = new Promise<never>((_, reject) => {
    timer = timers.setTimeout(() => reject(new Error(message)), ms);
  });
  work.catch(() => undefined);
  return Promise.race([work, deadline]).finally(() => {
    if (timer !== null) timers.clearTimeout(timer);
  });
}

/** An operation that runs once at a time: a second request while it runs joins the first. */
export class SingleFlight {
  private current: Promise<void> | null = null;

  get running(): boolean {
    return this.current !== null;
  }

  run(operation: () => Promise<void>): Promise<void> {
    if (this.current) return this.current;
    const started = operation().finally(() => {
      if (this.current === started) this.current = null;
    });
    this.current = started;
    return started;
  }
}

/** A save that failed: kept with its body so that a retry sends exactly what the end would have. */
export interface PendingSave<Body> {
  callId: string;
  body: Body;
  /** Whether a successful retry opens the saved call (End Call) or stays (Save Progress). */
  openWhenSaved: boolean;
}

/**
 * The body a keepalive request may carry while the page goes away: the whole body when it fits,
 * else everything but the transcript, which the journal carries to the next start.
 */
export function keepaliveBody<Body extends { transcript?: unknown }>(body: Body, limitBytes = KEEPALIVE_LIMIT_BYTES): Partial<Body> {
  if (new TextEncoder().encode(JSON.stringify(body)).length <= limitBytes) return body;
  const small: Partial<Body> = { ...body };
  delete small.transcript;
  return small;
}

export interface CallSavingOptions {
  kind: JournalKind;
  /** Null where there is no core to journal to (outside the desktop app). */
  journal: JournalCommands | null;
  /** The signed-in user's id: the journal's account. */
  account: () => string | null;
  hold: (held: boolean) => Promise<void>;
  timers?: Timers;
  noteDelayMs?: number;
}

/** One engine's saving path; one instance lives as long as its controller. */
export class CallSaving<Body> {
  /** Both end buttons (and the leave dialog) go through this one operation. */
  readonly end = new SingleFlight();
  private pendingSave: PendingSave<Body> | null = null;
  private key: string | null = null;
  private held = false;
  private disposed = false;
  private noteTimer: TimerHandle | null = null;
  private latestNote: Record<string, unknown> | null = null;
  private readonly timers: Timers;
  private readonly noteDelayMs: number;

  constructor(private readonly options: CallSavingOptions) {
    this.timers = options.timers ?? globalTimers;
    this.noteDelayMs = options.noteDelayMs ?? JOURNAL_NOTE_DELAY_MS;
  }

  get pending(): PendingSave<Body> | null {
    return this.pendingSave;
  }

  /** Whether a call is under way or waits for its save: what the restart hold stands for. */
  get holding(): boolean {
    return this.held;
  }

  /** A call begins: the update restart waits until its save has settled. */
  begin(): void {
    this.pendingSave = null;
    this.key = null;
    this.latestNote = null;
    this.setHold(true);
  }

  /** The server has a record for the call: from now on it is journaled under that id. */
  journalAs(key: string): void {
    this.key = key;
  }

  /** The `journal` argument of `start_call` for a stream starting `offsetSecs` into the call. */
  journalSpec(offsetSecs: number, language: string): JournalSpec | undefined {
    const account = this.options.account();
    if (!this.options.journal || !account || !this.key || this.options.kind !== "call") return undefined;
    return { account, key: this.key, offsetSecs: Math.max(0, offsetSecs), language, kind: "call" };
  }

  /** Page-owned state for the journal; notes close together go as one, the last one wins. */
  note(note: Record<string, unknown>): void {
    if (!this.key || !this.options.journal) return;
    this.latestNote = note;
    if (this.noteTimer !== null) return;
    this.noteTimer = this.timers.setTimeout(() => {
      this.noteTimer = null;
      void this.flushNote();
    }, this.noteDelayMs);
  }

  /** Sends the waiting note now. */
  async flushNote(): Promise<void> {
    if (this.noteTimer !== null) this.timers.clearTimeout(this.noteTimer);
    this.noteTimer = null;
    const note = this.latestNote;
    const account = this.options.account();
    this.latestNote = null;
    if (!note || !this.key || !account || !this.options.journal) return;
    try {
      await this.options.journal.note(account, this.key, this.options.kind, note);
    } catch (failure) {
      console.warn("[Zub] Could not write the call journal's note:", errorOf(failure).message);
    }
  }

  /**
   * Sends the call's save, giving up after `timeoutMs` with `timeoutMessage`. Only the server's
   * confirmation drops the journal and lets the restart go; a failure throws and changes nothing.
   */
  async save(send: () => Promise<unknown>, timeoutMs: number, timeoutMessage: string): Promise<void> {
    await withDeadline(send(), timeoutMs, timeoutMessage, this.timers);
    this.pendingSave = null;
    await this.settle(true);
  }

  /** A failed save: kept for Retry; the journal and the restart hold stay. */
  keep(pending: PendingSave<Body>): void {
    this.pendingSave = pending;
    // With the screen gone nobody can press Retry: the journal offers the call at the next start.
    if (this.disposed) this.release();
  }

  /** Saves the kept call again; resolves with it once the server has it. */
  async retry(send: (pending: PendingSave<Body>) => Promise<unknown>, timeoutMs: number, timeoutMessage: string): Promise<PendingSave<Body> | null> {
    const pending = this.pendingSave;
    if (!pending) return null;
    await this.save(() => send(pending), timeoutMs, timeoutMessage);
    return pending;
  }

  /** The user lets the unsaved call go from the screen; its journal stays for a later recovery. */
  discard(): void {
    if (!this.pendingSave) return;
    this.pendingSave = null;
    void this.settle(false);
  }

  /**
   * The call is over without a save of ours to wait for (nothing was captured, or the screen is
   * gone): the restart may go; the journal, if any, stays for recovery.
   */
  release(): void {
    void this.settle(false);
  }

  /** The screen goes away: page-owned notes reach the journal, and a call with no save running lets the restart go. */
  dispose(): void {
    this.disposed = true;
    void this.flushNote();
    if (!this.end.running) this.release();
  }

  private async settle(saved: boolean): Promise<void> {
    if (this.noteTimer !== null) this.timers.clearTimeout(this.noteTimer);
    this.noteTimer = null;
    this.latestNote = null;
    const key = this.key;
    this.key = null;
    const account = this.options.account();
    if (saved && key && account && this.options.journal) {
      try {
        await this.options.journal.markSaved(account, key);
      } catch (failure) {
        // A journal left behind only means the call is offered for recovery once more.
        console.warn("[Zub] Could not drop the saved call's journal:", errorOf(failure).message);
      }
    }
    this.setHold(false);
  }

  private setHold(held: boolean): void {
    if (this.held === held) return;
    this.held = held;
    this.options.hold(held).catch((failure: unknown) => console.warn("[Zub] Could not hold the update restart for the call:", errorOf(failure).message));
  }
}

const errorOf = (failure: unknown): Error => (failure instanceof Error ? failure : new Error(String(failure)));
