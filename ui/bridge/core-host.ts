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

export interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
  config: HostConfig;
}

declare global {
  interface Window {
    __ZUB__?: HostBridge;
  }
}

/** Where the local service listens during development, used when the page runs outside the desktop app. */
const DEVELOPMENT_SERVICE_URL = "http://127.0.0.1:47800";

export const DESKTOP_ONLY_MESSAGE = "This needs the Zub desktop app. Open Zub from your applications and try again.";

export function hostBridge(): HostBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__ZUB__;
}

export function isDesktopHost(): boolean {
  return hostBridge() !== undefined;
}

/** Calls a core command; outside the desktop app it fails with a message that says so. */
export async function invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  const bridge = hostBridge();
  if (!bridge) throw new Error(DESKTOP_ONLY_MESSAGE);
  const result = await bridge.invoke(command, args);
  return result as T;
}

/** Subscribes to a core event; outside the desktop app it fails with a message that says so. */
export function listen(event: string, handler: (payload: unknown) => void): () => void {
  const bridge = hostBridge();
  if (!bridge) throw new Error(DESKTOP_ONLY_MESSAGE);
  return bridge.listen(event, handler);
}

/** The origin of the product's web service, without a trailing slash. */
export function serviceUrl(): string {
  const configured = hostBridge()?.config?.serviceUrl || DEVELOPMENT_SERVICE_URL;
  return configured.replace(/\/+$/, "");
}

export function hostConfig(): HostConfig | undefined {
  return hostBridge()?.config;
}
