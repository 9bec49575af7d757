// Receives every deep link of the run: the links the app was launched with, then each new one,
// handled one at a time in the order they came.
import { currentDeepLinks, onDeepLinks } from "../bridge/platform-services";
import type { AuthSession } from "./auth-session";
import {
  calendarConnectedNotice,
  calendarErrorNotice,
  parseDeepLink,
  parseLinkUser,
} from "./deep-link";

export type NoticeKind = "success" | "error";

export interface DeepLinkHooks {
  session: AuthSession;
  invalidate(prefix: readonly unknown[]): void;
  showNotice(kind: NoticeKind, message: string): void;
}

export interface DeepLinkSource {
  current(): Promise<string[]>;
  subscribe(handler: (urls: string[]) => void): () => void;
}

const hostDeepLinks: DeepLinkSource = { current: currentDeepLinks, subscribe: onDeepLinks };

export async function handleDeepLink(url: string, hooks: DeepLinkHooks): Promise<void> {
  const link = parseDeepLink(url);
  if (!link) return;
  switch (link.kind) {
    case "auth-callback": {
      let userParses = false;
      if (link.userText !== null) {
        try {
          parseLinkUser(link.userText);
          userParses = true;
        } catch (error) {
          console.error("[App] Failed to parse deep link:", error);
        }
      }
      const outcome =
        link.token !== null && link.token !== "" && userParses ? await hooks.session.signInWithLink(link.token, link.state) : "refused";
      // A link that could not be checked is not invalid: the sign-in screen offers to check it again.
      if (outcome === "refused") console.error("[App] Invalid auth deep link");
      return;
    }
    case "calendar-connected":
      hooks.invalidate(["calendar"]);
      hooks.showNotice("success", calendarConnectedNotice(link.provider, link.email));
      return;
    case "calendar-error":
      hooks.showNotice("error", calendarErrorNotice(link.error));
      return;
  }
}

/**
 * Starts handling links; returns a function that stops listening. The launch links are read only
 * on the first start, so a remount never signs in twice with the same link.
 */
export function createDeepLinkHandler(hooks: DeepLinkHooks, source: DeepLinkSource = hostDeepLinks) {
  let queue: Promise<void> = Promise.resolve();
  let launchLinksRead = false;

  const enqueue = (urls: string[]) => {
    for (const url of urls) {
      queue = queue.then(() => handleDeepLink(url, hooks)).catch((error: unknown) => {
        console.error("[App] Deep link handling failed:", error);
      });
    }
  };

  return function start(): () => void {
    let active = true;
    let unsubscribe: (() => void) | null = null;
    const setUp = async () => {
      if (!launchLinksRead) {
        launchLinksRead = true;
        enqueue(await source.current());
      }
      if (!active) return;
      unsubscribe = source.subscribe((urls) => enqueue(urls));
    };
    setUp().catch((error: unknown) => console.error("[App] Deep link setup failed:", error));
    return () => {
      active = false;
      unsubscribe?.();
    };
  };
}
