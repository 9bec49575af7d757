// The calendar panel's "Complete in browser…" marks. A connect marks its provider, asks the
// service for the consent page and opens it in the browser; the mark goes after 60 s, at once
// when either step fails, and as soon as the status lists that provider. Marks are not stored.
import type { CalendarProvider } from "../api/calendar";

export const CONNECT_MARK_MS = 60_000;

export interface ConnectMarksState {
  connecting: ReadonlySet<CalendarProvider>;
  /** A connect request is out: every Connect button waits. */
  requesting: boolean;
}

export interface ConnectSteps {
  requestAuthUrl(provider: CalendarProvider): Promise<string>;
  openInBrowser(url: string): Promise<void>;
}

export class ConnectMarks {
  private state: ConnectMarksState = { connecting: new Set(), requesting: false };
  private readonly timers = new Map<CalendarProvider, ReturnType<typeof setTimeout>>();
  private readonly listeners = new Set<() => void>();

  constructor(private readonly steps: ConnectSteps) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getState = (): ConnectMarksState => this.state;

  async connect(provider: CalendarProvider): Promise<void> {
    if (this.state.requesting) return;
    this.clear(provider);
    this.set({ connecting: new Set(this.state.connecting).add(provider), requesting: true });
    let url: string;
    try {
      url = await this.steps.requestAuthUrl(provider);
      await this.steps.openInBrowser(url);
    } catch (error) {
      console.error("[App] Calendar connect failed:", error);
      this.set({ requesting: false });
      this.clear(provider);
      return;
    }
    this.set({ requesting: false });
    if (!this.state.connecting.has(provider)) return;
    this.timers.set(
      provider,
      setTimeout(() => this.clear(provider), CONNECT_MARK_MS),
    );
  }

  /** The status now lists these providers: their connects are done. */
  connected(providers: Iterable<CalendarProvider>): void {
    for (const provider of providers) this.clear(provider);
  }

  dispose(): void {
    this.timers.forEach((timer) => clearTimeout(timer));
    this.timers.clear();
    this.listeners.clear();
  }

  private clear(provider: CalendarProvider): void {
    const timer = this.timers.get(provider);
    if (timer !== undefined) clearTimeout(timer);
    this.timers.delete(provider);
    if (!this.state.connecting.has(provider)) return;
    const connecting = new Set(this.state.connecting);
    connecting.delete(provider);
    this.set({ connecting });
  }

  private set(change: Partial<ConnectMarksState>): void {
    this.state = { ...this.state, ...change };
    this.listeners.forEach((listener) => listener());
  }
}
