// A new account is walked through onboarding, lands on the main view and changes a default
// goal, the theme and the language in Settings. After a restart of the app on the same profile
// all three are still there: the goal from the service, the theme and language from storage.
// While Settings is open, switching to another window and back reads the record again.

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signInThroughApp } from "../rig/app-sign-in.ts";
import { installFakeBrowser, type FakeBrowser } from "../rig/fake-browser.ts";
import { startLocalService, type LocalService } from "../rig/local-service.ts";
import { pageText, settle, waitUntil } from "../rig/page.ts";
import { saveScreenshot, startRig, type Rig } from "../rig/app-rig.ts";
import type { WebDriverSession } from "../rig/webdriver-client.ts";
import { focusAwayAndBack } from "../rig/x-focus.ts";

const account = { name: "Nora New", email: "nora.new@zub.local" };
const goal = "Agree on a pilot start date";
const inMainView = `document.querySelector('nav[aria-label="Main"]')`;
// The main navigation's accessible name follows the UI language.
const inMainViewEs = `document.querySelector('nav[aria-label="Principal"]')`;
const button = (text: string) => `//button[contains(normalize-space(.), "${text}")]`;
const field = (placeholder: string) => `//*[@placeholder="${placeholder}"]`;
const hasText = (text: string) => `document.body.innerText.includes(${JSON.stringify(text)})`;

let service: LocalService;
let home: string;

beforeAll(async () => {
  service = await startLocalService();
  home = mkdtempSync(join(tmpdir(), "zub-e2e-profile-"));
}, 60_000);

afterAll(async () => {
  await service?.close();
  if (home) rmSync(home, { recursive: true, force: true });
});

const READ = String.raw`GET /api/user/settings 200`;
const WRITE = String.raw`PATCH /api/user/settings 200`;
const count = (line: string) => service.process.output.all.split(line).length - 1;
// Resolves once the service has logged `line` at least `times` times.
const logged = (line: string, times: number, timeoutMs = 15_000) =>
  service.process.output.waitFor(new RegExp(`(?:[\\s\\S]*?${line.replace(/[/]/g, "\\/")}){${times}}`), timeoutMs, `${times} × ${line}`);

// Types into the field with this placeholder once it is on show (steps slide in after the last one left).
async function typeInto(session: WebDriverSession, placeholder: string, text: string): Promise<void> {
  await waitUntil(session, `document.querySelector('[placeholder=${JSON.stringify(placeholder)}]')`, `the field "${placeholder}"`);
  await session.type(field(placeholder), text);
}

// Clicks the element once it is on show and has stopped moving (sections, tabs and menus
// animate their content in, and a half-faded element does not take clicks).
async function clickWhenShown(session: WebDriverSession, xpath: string): Promise<void> {
  await waitUntil(session, `document.evaluate(${JSON.stringify(xpath)}, document, null, 9, null).singleNodeValue`, xpath);
  await settle(session);
  await session.click(xpath);
}

async function reloadWithTheme(session: WebDriverSession, theme: "light" | "dark"): Promise<void> {
  await session.execute(`localStorage.setItem("zub_theme", arguments[0]);`, [theme]);
  await session.refresh();
  await waitUntil(session, `document.documentElement.classList.contains("dark") === ${theme === "dark"} && window.__ZUB__`, `the ${theme} theme`);
}

describe("a new account from onboarding to kept settings", () => {
  let rig: Rig;
  let browser: FakeBrowser;

  beforeAll(async () => {
    rig = await startRig({
      env: { ZUB_SERVICE_URL: service.url },
      home,
      prepare: (_home, env) => {
        browser = installFakeBrowser(env.XDG_DATA_HOME, env.XDG_CONFIG_HOME, join(_home, "browser"));
      },
    });
  }, 60_000);

  afterAll(async () => {
    await rig?.close();
  });

  it("starts a new account on onboarding, in light and dark", async () => {
    await signInThroughApp(rig, browser, account);
    await waitUntil(rig.session, hasText("Let's set up your Zub"), "onboarding");
    await reloadWithTheme(rig.session, "dark");
    await waitUntil(rig.session, hasText("Let's set up your Zub"), "onboarding");
    await saveScreenshot(rig.session, "onboarding-dark");
    await reloadWithTheme(rig.session, "light");
    await waitUntil(rig.session, hasText("Let's set up your Zub"), "onboarding");
  });

  it("saves what the user sells and lands on the main view", async () => {
    const { session } = rig;
    await typeInto(session, "e.g., Acme Corp", "  Northwind  ");
    await clickWhenShown(session, button("Continue"));
    await waitUntil(session, hasText("Describe your product or service"), "step 2");
    await typeInto(session, "e.g., We sell project management software for construction teams...", "Fleet tracking software");
    await clickWhenShown(session, button("Continue"));
    await waitUntil(session, hasText("Who do you compete against?"), "step 3");
    await typeInto(session, "Competitor 1", "Acme Fleet");
    await clickWhenShown(session, button("Continue"));
    await waitUntil(session, hasText("What makes you stand out?"), "step 4");
    await typeInto(session, "e.g., 50% faster implementation", "Live tracking in 5 minutes");
    await waitUntil(session, hasText("1 key value propositions"), "the preview");
    await saveScreenshot(session, "onboarding-light");
    await clickWhenShown(session, button("Complete Setup"));
    await waitUntil(session, hasText("Want to try a practice call?"), "the practice offer");
    await saveScreenshot(session, "onboarding-practice-offer");
    await clickWhenShown(session, `//*[@role="dialog"]${button("Skip for now").slice(1)}`);
    await waitUntil(session, inMainView, "the main view");
    expect(service.process.output.all).toMatch(/PATCH \/api\/user\/settings 200/);
  }, 180_000);

  it("changes a goal, the theme and the language in Settings", async () => {
    const { session } = rig;
    await session.pressKeys("5");
    await waitUntil(session, `${hasText("Customize your Zub experience")} && document.querySelector('[role="tabpanel"]')`, "Settings");
    await waitUntil(session, `document.querySelector('input[placeholder="Your company name"]')?.value === "Northwind"`, "the saved company");
    await saveScreenshot(session, "settings-light");

    await clickWhenShown(session, button("Default Goals"));
    const writesBefore = count(WRITE);
    await typeInto(session, "Add a default goal...", goal);
    await session.pressKeys("\uE007"); // Enter
    await waitUntil(session, hasText(goal), "the new goal");
    await logged(WRITE, writesBefore + 1);

    await clickWhenShown(session, `//button[@role="tab"][contains(., "System")]`);
    await clickWhenShown(session, button("Appearance"));
    await clickWhenShown(session, button("Dark"));
    await waitUntil(session, `document.documentElement.classList.contains("dark")`, "the dark theme");
    await clickWhenShown(session, button("English"));
    await clickWhenShown(session, `//*[@role="menuitem"][contains(., "Español")] | //*[@role="menuitemradio"][contains(., "Español")]`);
    await waitUntil(session, hasText("Personaliza tu experiencia"), "Spanish texts");
    await saveScreenshot(session, "settings-dark-es");
  }, 180_000);

  it("reads the settings again when the window regains focus", async () => {
    const { session } = rig;
    await clickWhenShown(session, `//button[@role="tab"][contains(., "Asistente")]`);
    const readsBefore = count(READ);
    // The record is fresh for five seconds after a read; the switch is repeated until a read follows.
    for (let attempt = 0; attempt < 20 && count(READ) === readsBefore; attempt++) {
      focusAwayAndBack(rig.env.DISPLAY);
      await logged(READ, readsBefore + 1, 1_000).catch(() => undefined);
    }
    expect(count(READ)).toBeGreaterThan(readsBefore);
  }, 120_000);
});

describe("after a restart on the same profile", () => {
  let rig: Rig;

  beforeAll(async () => {
    rig = await startRig({ env: { ZUB_SERVICE_URL: service.url }, home });
  }, 60_000);

  afterAll(async () => {
    await rig?.close();
  });

  it("keeps the goal, the theme and the language", async () => {
    const { session } = rig;
    await waitUntil(session, inMainViewEs, "the main view in Spanish, still signed in");
    expect(await session.execute<boolean>(`return document.documentElement.classList.contains("dark");`)).toBe(true);
    await session.pressKeys("5");
    await waitUntil(session, hasText("Personaliza tu experiencia"), "Settings in Spanish");
    await clickWhenShown(session, button("Objetivos Predeterminados"));
    await waitUntil(session, hasText(goal), "the saved goal");
    expect(await pageText(session)).toContain("Configuración");
    await saveScreenshot(session, "settings-after-restart");
  });
});
