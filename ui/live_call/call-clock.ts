// The call clock: monotonic time while the call runs unpaused. Reading it works it out from
// the clock source, so a throttled or hidden window's late timer ticks never shorten the call.

export class CallClock {
  private accumulatedMs = 0;
  private runningSince: number | null = null;

  constructor(private readonly monotonicNow: () => number) {}

  get running(): boolean {
    return this.runningSince !== null;
  }

  run(): void {
    if (this.runningSince === null) this.runningSince = this.monotonicNow();
  }

  hold(): void {
    if (this.runningSince === null) return;
    this.accumulatedMs += Math.max(0, this.monotonicNow() - this.runningSince);
    this.runningSince = null;
  }

  reset(): void {
    this.accumulatedMs = 0;
    this.runningSince = null;
  }

  elapsedMs(): number {
    const live = this.runningSince === null ? 0 : Math.max(0, this.monotonicNow() - this.runningSince);
    return this.accumulatedMs + live;
  }

  wholeSeconds(): number {
    return Math.floor(this.elapsedMs() / 1000);
  }
}
