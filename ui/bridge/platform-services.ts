// The host's platform services, one small async operation each.
import { invoke, listen } from "./core-host";

export const DEEP_LINK_EVENT = "deep-link://new-url";

export async function openUrl(url: string): Promise<void> {
  await invoke("plugin:opener|open_url", { url });
}

/** The links the app was launched with, or none. */
export async function currentDeepLinks(): Promise<string[]> {
  const urls = await invoke<unknown>("plugin:deep-link|get_current");
  return toUrlList(urls);
}

/** Calls the handler with the list of URLs of every later link; returns a function that ends the subscription. */
export function onDeepLinks(handler: (urls: string[]) => void): () => void {
  return listen(DEEP_LINK_EVENT, (payload) => handler(toUrlList(payload)));
}

export async function restartApp(): Promise<void> {
  await invoke("plugin:process|restart");
}

/** Tells the host this version starts and shows its main view, so it is never rolled back. */
export async function markVersionHealthy(): Promise<void> {
  await invoke("plugin:updater|mark_healthy");
}

export async function appVersion(): Promise<string> {
  return String(await invoke("plugin:app|version"));
}

function toUrlList(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.filter((item): item is string => typeof item === "string");
}
