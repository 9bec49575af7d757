// Signing in as a user does: a cold start on an empty profile shows the sign-in screen, its
// button opens the service's sign-in page in the browser, and the page's zub:// link, handed
// to a second launch of the app, brings the main view. The stored sign-in survives a reload,
// the sidebar's shortcuts work, and a link that does not answer the app's own sign-in — even
// one with a genuine token of another account, as a hostile page could open — changes nothing.

import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signInThroughApp } from "../rig/app-sign-in.ts";
import { signInInBrowser } from "../rig/browser-sign-in.ts";
import { installFakeBrowser, type FakeBrowser } from "../rig/fake-browser.ts";
import { startLocalService, type LocalService } from "../rig/local-service.ts";
import { pageText, waitUntil } from "../rig/page.ts";
import { saveScreenshot, startRig, type Rig } from "../rig/app-rig.ts";
import type { WebDriverSession } from "../rig/webdriver-client.ts";

// The seeded demo account has its product context, so it goes straight to the main view.
const demo = { name: "Dana Demo", email: "demo@zub.local" };
const signInButton = "//button[contains(., 'Sign in with your account')]";
const onSignInScreen = `document.body.innerText.includes("Welcome back") && document.evaluate("${signInButton}", document, null, 9, null).singleNodeValue`;
const inMainView = `document.querySelector('nav[aria-label="Main"]')`;

let service: LocalService;

beforeAll(async () => {
  service = await startLocalService({ seed: true });
}, 60_000);

afterAll(async () => {
  await service?.close();
});

// Chooses the theme as the settings screen stores it and starts the UI again, so the choice
// is painted from the first frame by the page's own start-up.
async function reloadWithTheme(session: WebDriverSession, theme: "light" | "dark"): Promise<void> {
  await session.execute(`localStorage.setItem("zub_theme", arguments[0]);`, [theme]);
  await session.refresh();
  await waitUntil(
    session,
    `document.documentElement.classList.contains("dark") === ${theme === "dark"} && window.__ZUB__`,
    `the ${theme} theme`,
  );
}

// A genuine sign-in link for this account that the app never asked for: what a hostile page
// gets by signing in to its own account and then opening the link on the victim's machine.
async function unsolicitedLink(account: { name: string; email: string }): Promise<string> {
  return signInInBrowser(`${service.url}/desktop-auth`, account);
}

const mallory = { name: "Mallory", email: "mallory@evil.example" };

describe("signing in from a cold start", () => {
  let rig: Rig;
  let browser: FakeBrowser;

  beforeAll(async () => {
    rig = await startRig({
      env: { ZUB_SERVICE_URL: service.url },
      prepare: (home, env) => {
        browser = installFakeBrowser(env.XDG_DATA_HOME, env.XDG_CONFIG_HOME, join(home, "browser"));
      },
    });
  }, 60_000);

  afterAll(async () => {
    await rig?.close();
  });

  it("opens on the sign-in screen when nothing is stored, in light and dark", async () => {
    await waitUntil(rig.session, onSignInScreen, "the sign-in screen");
    await reloadWithTheme(rig.session, "light");
    await waitUntil(rig.session, onSignInScreen, "the sign-in screen");
    await saveScreenshot(rig.session, "sign-in-light");
    await reloadWithTheme(rig.session, "dark");
    await waitUntil(rig.session, onSignInScreen, "the sign-in screen");
    await saveScreenshot(rig.session, "sign-in-dark");
    await reloadWithTheme(rig.session, "light");
    await waitUntil(rig.session, onSignInScreen, "the sign-in screen");
  });

  it("opens the service's sign-in page in the browser with a one-time state and waits for the user there", async () => {
    await rig.session.click(signInButton);
    const [opened] = await browser.opened(1);
    expect(opened).toMatch(new RegExp(`^${service.url}/desktop-auth\\?state=[\\w-]{43}$`));
    await waitUntil(rig.session, `document.body.innerText.includes("Complete sign-in in your browser, then return here.")`, "the opening hint");
    await saveScreenshot(rig.session, "sign-in-opening-browser");
  });

  it("comes back signed in when the page's link reaches a second launch", async () => {
    const [opened] = await browser.opened(1);
    const link = await signInInBrowser(opened, demo);
    expect(link).toMatch(/^zub:\/\/auth-callback\?token=[^&]+&user=[^&]+&state=[\w-]{43}$/);
    expect(await rig.launchAgain([link])).toBe(0);
    await waitUntil(rig.session, inMainView, "the main view");
    // The link's token is checked with the service before it is kept.
    expect(service.process.output.all).toMatch(/POST \/api\/auth\/validate 200/);
    await saveScreenshot(rig.session, "main-light");
  });

  it("stays signed in when the UI starts again, and paints the main view dark", async () => {
    await reloadWithTheme(rig.session, "dark");
    await waitUntil(rig.session, inMainView, "the main view after a reload");
    await saveScreenshot(rig.session, "main-dark");
    await reloadWithTheme(rig.session, "light");
    await waitUntil(rig.session, inMainView, "the main view after a reload");
  });

  it("goes to the call library with the sidebar's shortcut 3", async () => {
    await rig.session.pressKeys("3");
    // The page transition keeps the old screen on show for a moment; wait until it has gone.
    await waitUntil(
      rig.session,
      `document.querySelector('a[aria-current="page"][aria-label="Library (3)"]') &&
       document.querySelector("h1")?.textContent === "Call Library" && !document.querySelector('[aria-label="Next meeting"]')`,
      "the call library in place of the home screen",
    );
    expect(await rig.session.url()).toBe("app://localhost/library");
    await saveScreenshot(rig.session, "sign-in-library");
  });

  it("refuses a hostile page's link with a genuine token of another account, and stays signed in", async () => {
    const userBefore = await rig.session.execute<string>(`return localStorage.getItem("zub_user");`);
    expect(JSON.parse(userBefore)).toMatchObject({ email: demo.email });
    const hostile = await unsolicitedLink(mallory);
    const validationsBefore = countMatches(service.process.output.all, /POST \/api\/auth\/validate/g);
    // Links are handled one after another: once the calendar notice that follows it shows, the
    // hostile link has been dealt with.
    expect(await rig.launchAgain([hostile])).toBe(0);
    expect(await rig.launchAgain(["zub://calendar-error?error=other"])).toBe(0);
    await waitUntil(rig.session, `document.body.innerText.includes("Failed to connect calendar. Please try again.")`, "the calendar notice");
    await waitUntil(rig.session, inMainView, "the main view");
    expect(await rig.session.execute<string>(`return localStorage.getItem("zub_user");`)).toBe(userBefore);
    const shown = await pageText(rig.session);
    expect(shown).not.toContain("Mallory");
    expect(shown).not.toContain(mallory.email);
    // Refused on its state alone: its token was never even tried.
    expect(countMatches(service.process.output.all, /POST \/api\/auth\/validate/g)).toBe(validationsBefore);
  });
});

describe("started by a sign-in link the app never asked for", () => {
  let rig: Rig;
  let browser: FakeBrowser;

  afterAll(async () => {
    await rig?.close();
  });

  it("stays signed out, and the user's own sign-in still works", async () => {
    rig = await startRig({
      env: { ZUB_SERVICE_URL: service.url },
      args: [await unsolicitedLink(mallory)],
      prepare: (home, env) => {
        browser = installFakeBrowser(env.XDG_DATA_HOME, env.XDG_CONFIG_HOME, join(home, "browser"));
      },
    });
    await waitUntil(rig.session, onSignInScreen, "the sign-in screen");
    await signInThroughApp(rig, browser, demo);
    await waitUntil(rig.session, inMainView, "the main view");
    expect(JSON.parse(await rig.session.execute<string>(`return localStorage.getItem("zub_user");`))).toMatchObject({ email: demo.email });
  });
});

function countMatches(text: string, pattern: RegExp): number {
  return text.match(pattern)?.length ?? 0;
}
