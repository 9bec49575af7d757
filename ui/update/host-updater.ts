// The host's updater operations as the update controller uses them.
import { invoke, listen } from "../shell/core-host";
import { restartApp } from "../shell/platform-services";

/** A newer release the host offers; `rid` is the host's handle of it. */
export interface HostUpdate {
  rid: number;
  version: string;
  body?: string | null;
  date?: string | null;
  currentVersion: string;
}

export type DownloadEvent =
  | { event: "Started"; data?: { contentLength?: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export interface UpdaterHost {
  check(): Promise<HostUpdate | null>;
  /** Resolves once the update is installed; progress arrives in order before that. */
  downloadAndInstall(update: HostUpdate, onEvent: (event: DownloadEvent) => void): Promise<void>;
  restart(): Promise<void>;
  /** The version the app fell back from at this start because it did not start, or null. */
  failedVersion?(): Promise<string | null>;
}

let downloads = 0;

export const desktopUpdater: UpdaterHost = {
  async check() {
    const update = await invoke<HostUpdate | null>("plugin:updater|check");
    return update ?? null;
  },
  async downloadAndInstall(update, onEvent) {
    // One event name per download, so a late event of an earlier try never reaches this one.
    downloads += 1;
    const eventName = `updater://download/${downloads}`;
    const stop = listen(eventName, (payload) => onEvent(payload as DownloadEvent));
    try {
      await invoke("plugin:updater|download_and_install", { rid: update.rid, onEvent: eventName });
    } finally {
      stop();
    }
  },
  restart: restartApp,
  async failedVersion() {
    return (await invoke<string | null>("plugin:updater|failed_version")) ?? null;
  },
};
