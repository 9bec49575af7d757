// The call clock: elapsed monotonic time minus the paused spans, so a late or throttled timer
// never loses seconds and a paused call does not count.
export class PracticeClock {
  private startedAt: number | null = null;
  private pausedAt: number | null = null;
  private pausedTotal = 0;

  constructor(private readonly monotonic: () => number) {}

  start(): void {
    this.startedAt = this.monotonic();
    this.pausedAt = null;
    this.pausedTotal = 0;
  }

  pause(): void {
    if (this.startedAt !== null && this.pausedAt === null) this.pausedAt = this.monotonic();
  }

  resume(): void {
    if (this.pausedAt === null) return;
    this.pausedTotal += this.monotonic() - this.pausedAt;
    this.pausedAt = null;
  }

  /** Whole seconds counted so far; stays put while paused. */
  seconds(): number {
    if (this.startedAt === null) return 0;
    const until = this.pausedAt ?? this.monotonic();
    return Math.max(0, Math.floor((until - this.startedAt - this.pausedTotal) / 1000));
  }
}

/** Ids of the form prefix + epoch ms that stay unique when two are made in one millisecond. */
export class TimeIds {
  private last = 0;

  next(prefix: string, now: number): string {
    this.last = Math.max(now, this.last + 1);
    return `${prefix}-${this.last}`;
  }
}
