// The globals the desktop host defines in the page before its first script runs.
// This module is the only place that reads them; everything else imports from here.

export interface HostConfig {
  serviceUrl: string;
  realtimeUrl: string;
  calendarUrl: string;
  platform: string;
  arch: string;
  version: string;
}

interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
  config: HostConfig;
}

declare global {
  interface Window {
    __ZUB__?: HostBridge;
  }
}

export function hostBridge(): HostBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__ZUB__;
}
