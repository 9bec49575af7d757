// Decides when to ask the host for an update, drives its download and installation, and
// restarts the app. A plain state machine: the host and the timers are injected, and the
// banner renders its state.
import { CHECK_FOR_UPDATE_EVENT, onWindowEvent } from "../shell/window-events";
import type { DownloadEvent, HostUpdate, UpdaterHost } from "./host-updater";

export type UpdateStatus = "idle" | "checking" | "available" | "downloading" | "installing" | "error";

export interface UpdateInfo {
  version: string;
  notes: string;
}

export interface UpdateState {
  status: UpdateStatus;
  info: UpdateInfo | null;
  /** 0–100; held below 100 until the host reports the download finished. */
  progress: number;
  /** A new version that did not start, so the one before it runs: told until dismissed or a newer one is offered. */
  fellBackFrom: string | null;
}

export const FIRST_CHECK_DELAY_MS = 5000;
export const RESTART_DELAY_MS = 1000;

export interface UpdateControllerOptions {
  host: UpdaterHost;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
  log?: (...parts: unknown[]) => void;
}

/** The percentage shown for `received` of `total` bytes: 0 without a total, never 100 before "Finished". */
export function downloadPercent(received: number, total: number): number {
  if (!(total > 0)) return 0;
  return Math.min(99, Math.max(0, Math.round((received / total) * 100)));
}

export class UpdateController {
  private state: UpdateState = { status: "idle", info: null, progress: 0, fellBackFrom: null };
  private readonly listeners = new Set<() => void>();
  private handle: HostUpdate | null = null;
  private checking = false;
  private readonly host: UpdaterHost;
  private readonly setTimer: (run: () => void, ms: number) => unknown;
  private readonly clearTimer: (timer: unknown) => void;
  private readonly log: (...parts: unknown[]) => void;

  constructor(options: UpdateControllerOptions) {
    this.host = options.host;
    this.setTimer = options.setTimer ?? ((run, ms) => window.setTimeout(run, ms));
    this.clearTimer = options.clearTimer ?? ((timer) => window.clearTimeout(timer as number));
    this.log = options.log ?? ((...parts) => console.error(...parts));
  }

  /**
   * Tells at once whether the launcher fell back from a version that did not start; then the
   * first check after 5 s, and one on every "check-for-update". Returns a function that stops both.
   */
  start(): () => void {
    void this.readFailedVersion();
    const timer = this.setTimer(() => void this.checkForUpdate(), FIRST_CHECK_DELAY_MS);
    const stopListening = onWindowEvent(CHECK_FOR_UPDATE_EVENT, () => void this.checkForUpdate());
    return () => {
      this.clearTimer(timer);
      stopListening();
    };
  }

  getState = (): UpdateState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private async readFailedVersion(): Promise<void> {
    try {
      const failed = await this.host.failedVersion?.();
      // An offer found meanwhile is newer still: it says more than the failure would.
      if (failed && this.state.status !== "available") this.set({ fellBackFrom: failed });
    } catch (error) {
      this.log("[Updater] Could not read the version that did not start:", error);
    }
  }

  async checkForUpdate(): Promise<void> {
    // A download or installation in progress is left alone; its offer stays the one shown.
    if (this.checking || this.busy()) return;
    this.checking = true;
    this.set({ status: "checking" });
    try {
      const update = await this.host.check();
      if (update) {
        this.handle = update;
        this.set({ status: "available", info: { version: update.version, notes: update.body ?? "" }, fellBackFrom: null });
      } else {
        this.set({ status: "idle" });
      }
    } catch (error) {
      this.log("[Updater] Check failed:", error);
      this.set({ status: "idle" });
    } finally {
      this.checking = false;
    }
  }

  async downloadAndInstall(): Promise<void> {
    const update = this.handle;
    if (!update || this.busy()) return;
    let total = 0;
    let received = 0;
    this.set({ status: "downloading", progress: 0 });
    try {
      await this.host.downloadAndInstall(update, (event: DownloadEvent) => {
        if (event.event === "Started") {
          total = event.data?.contentLength ?? 0;
        } else if (event.event === "Progress") {
          received += event.data.chunkLength;
          this.set({ progress: downloadPercent(received, total) });
        } else if (event.event === "Finished") {
          this.set({ progress: 100 });
        }
      });
      this.set({ status: "installing" });
      await new Promise<void>((resolve) => this.setTimer(resolve, RESTART_DELAY_MS));
      // The host holds the restart while a call is live, so no call is ever cut short.
      await this.host.restart();
    } catch (error) {
      this.log("[Updater] Install failed:", error);
      this.set({ status: "error" });
    }
  }

  dismiss(): void {
    if (this.state.status === "available" || this.state.status === "error") this.set({ status: "idle", info: null });
    else if (this.state.fellBackFrom) this.set({ fellBackFrom: null });
  }

  private busy(): boolean {
    return this.state.status === "downloading" || this.state.status === "installing";
  }

  private set(change: Partial<UpdateState>): void {
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }
}
