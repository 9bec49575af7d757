// Signing the app in as a user does: the sign-in screen's button opens the service's page in
// the (fake) browser with the app's one-time state, the user signs in there, and the page's
// zub:// link reaches the running app. Links the app did not ask for are refused, so a flow
// that needs a signed-in app goes through here rather than starting the app with a link.

import { signInInBrowser, type Account } from "./browser-sign-in.ts";
import type { FakeBrowser } from "./fake-browser.ts";
import { waitUntil } from "./page.ts";
import type { WebDriverSession } from "./webdriver-client.ts";

export const signInButton = "//button[contains(., 'Sign in with your account')]";

export interface AppToSignIn {
  session: WebDriverSession;
  launchAgain(args: string[]): Promise<number | null>;
}

/** Signs in and returns the link the page handed over; `browser` has opened `openedBefore` links so far. */
export async function signInThroughApp(app: AppToSignIn, browser: FakeBrowser, account: Account, openedBefore = 0): Promise<string> {
  await waitUntil(app.session, `document.evaluate("${signInButton}", document, null, 9, null).singleNodeValue`, "the sign-in button");
  await app.session.click(signInButton);
  const opened = (await browser.opened(openedBefore + 1))[openedBefore];
  const link = await signInInBrowser(opened, account);
  const exit = await app.launchAgain([link]);
  if (exit !== 0) throw new Error(`Handing the sign-in link to the app failed (exit ${exit})`);
  return link;
}
