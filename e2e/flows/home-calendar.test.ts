// The home screen with a calendar: the user connects Google Calendar from Settings through the
// service's consent page and the zub:// link it hands back, finds the next meeting on the home
// screen, starts a call prepared for it, ticks off an action item, and disconnects again.

import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { answerCalendarConsent } from "../rig/browser-calendar-consent.ts";
import { signInThroughApp } from "../rig/app-sign-in.ts";
import { signInInBrowser } from "../rig/browser-sign-in.ts";
import { installFakeBrowser, type FakeBrowser } from "../rig/fake-browser.ts";
import { startLocalService, type LocalService } from "../rig/local-service.ts";
import { clickOnceSettled, settle, waitUntil } from "../rig/page.ts";
import { saveScreenshot, startRig, type Rig } from "../rig/app-rig.ts";
import { tokenOf } from "../rig/transcription-session.ts";

const demo = { name: "Dana Demo", email: "demo@zub.local" };
const meetingCard = `document.querySelector('section[aria-label="Next meeting"]')`;
// The card's accessible name follows the UI language.
const meetingCardEs = `document.querySelector('section[aria-label="Próxima reunión"]:not([aria-busy])')`;
const googleRow = "//div[@data-provider='google']";

interface ActionItem {
  id: string;
  content: string;
  completed: boolean;
}

let service: LocalService;
let rig: Rig;
let browser: FakeBrowser;
let token: string;

async function api<T>(method: string, path: string): Promise<T> {
  const response = await fetch(`${service.url}${path}`, { method, headers: { Authorization: `Bearer ${token}` } });
  if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}`);
  return (await response.json()) as T;
}

async function openActionItems(content: string): Promise<number> {
  const { calls } = await api<{ calls: Array<{ actionItems?: ActionItem[] }> }>("GET", "/api/calls?limit=50");
  return calls.flatMap((call) => call.actionItems ?? []).filter((item) => item.content === content && !item.completed).length;
}

async function goTo(key: string, path: string, ready: string): Promise<void> {
  await rig.session.pressKeys(key);
  await waitUntil(rig.session, `location.pathname === "${path}" && (${ready})`, `the screen at ${path}`);
}

/** Settings › Integrations, where the calendar rows are. */
async function openIntegrations(button: "Connect" | "Disconnect"): Promise<void> {
  const tab = "//button[@role='tab'][contains(., 'Integrations')]";
  await goTo("5", "/settings", `document.evaluate("${tab}", document, null, 9, null).singleNodeValue`);
  await rig.session.click(tab);
  await waitUntil(rig.session, `document.evaluate("${googleRow}//button[.='${button}']", document, null, 9, null).singleNodeValue`, `the ${button} button`);
}

async function screenshotsInBothThemes(name: string, ready: string): Promise<void> {
  for (const theme of ["light", "dark"] as const) {
    await rig.session.execute(`localStorage.setItem("zub_theme", arguments[0]);`, [theme]);
    await rig.session.refresh();
    await waitUntil(rig.session, `document.documentElement.classList.contains("dark") === ${theme === "dark"} && (${ready})`, `${name} in ${theme}`);
    // The home screen's blocks rise and fade in one after another.
    await settle(rig.session);
    await saveScreenshot(rig.session, `${name}-${theme}`);
  }
}

beforeAll(async () => {
  service = await startLocalService({ seed: true });
  // The flow's own token for the service, from a sign-in the app did not start (the app would
  // refuse its link); the app signs in through its own screen below.
  token = tokenOf(await signInInBrowser(`${service.url}/desktop-auth`, demo));
  // The demo account comes with Google Calendar connected; this flow connects it itself.
  await api("DELETE", "/api/calendar/disconnect?provider=google");
  rig = await startRig({
    env: { ZUB_SERVICE_URL: service.url },
    prepare: (home, env) => {
      browser = installFakeBrowser(env.XDG_DATA_HOME, env.XDG_CONFIG_HOME, join(home, "browser"));
    },
  });
  await signInThroughApp(rig, browser, demo);
  await waitUntil(rig.session, `document.querySelector('nav[aria-label="Main"]')`, "the main view");
}, 90_000);

afterAll(async () => {
  await rig?.close();
  await service?.close();
});

describe("the home screen and a connected calendar", () => {
  it("shows no meeting before a calendar is connected", async () => {
    await waitUntil(rig.session, `${meetingCard} && document.body.innerText.includes("No upcoming calls")`, "the empty meeting card");
  });

  it("connects Google Calendar through the browser and the zub:// link", async () => {
    await openIntegrations("Connect");
    await rig.session.click(`${googleRow}//button[.='Connect']`);
    await waitUntil(rig.session, `document.body.innerText.includes("Complete in browser…")`, "the pending mark");
    // The first link the browser got was the sign-in page.
    const consentUrl = (await browser.opened(2))[1];
    expect(consentUrl).toMatch(new RegExp(`^${service.url}/calendar/consent\\?state=`));

    const link = await answerCalendarConsent(consentUrl, "allow", demo.email);
    expect(link).toBe(`zub://calendar-connected?provider=google&email=${encodeURIComponent(demo.email)}`);
    expect(await rig.launchAgain([link])).toBe(0);
    await waitUntil(
      rig.session,
      `document.body.innerText.includes("Google Calendar connected (${demo.email})") &&
       document.evaluate("${googleRow}//button[.='Disconnect']", document, null, 9, null).singleNodeValue &&
       !document.body.innerText.includes("Complete in browser…")`,
      "the connected calendar",
    );
    await saveScreenshot(rig.session, "home-calendar-connected-settings");
  });

  it("shows the next meeting on the home screen, in light and dark", async () => {
    await goTo("1", "/", `${meetingCard} && document.body.innerText.includes("Start Call")`);
    const card = await rig.session.execute<string>(`return ${meetingCard}.innerText;`);
    expect(card).toContain("Google Calendar");
    expect(card).toContain("Discovery call — Acme Corp");
    expect(card).toContain("Jordan Lee");
    expect(card).toContain("Acme Corp");
    await screenshotsInBothThemes("home-dashboard", `${meetingCard} && document.body.innerText.includes("Start Call")`);

    await rig.session.execute(`localStorage.setItem("zub_app_language", "es");`);
    await rig.session.refresh();
    await waitUntil(rig.session, `document.body.innerText.includes("Iniciar Grabación") && ${meetingCardEs}`, "the home screen in Spanish");
    await settle(rig.session);
    await saveScreenshot(rig.session, "home-dashboard-es-dark");
    await rig.session.execute(`localStorage.setItem("zub_app_language", "en"); localStorage.setItem("zub_theme", "light");`);
    await rig.session.refresh();
    await waitUntil(rig.session, `document.body.innerText.includes("Start Recording") && ${meetingCard}`, "the home screen in English");
  });

  it("starts a call prepared for the meeting", async () => {
    await rig.session.click(`//section[@aria-label='Next meeting']//button[.='Start Call']`);
    await waitUntil(rig.session, `location.pathname === "/call"`, "the call screen");
    const state = await rig.session.execute<{ meetingContext?: unknown } | null>(`return window.history.state && window.history.state.usr;`);
    expect(state?.meetingContext).toEqual({
      meetingTitle: "Discovery call — Acme Corp",
      attendeeNames: ["Jordan Lee"],
      attendeeCompany: "Acme Corp",
      meetingDescription: "Intro call. They want to cut time spent on manual reporting.",
    });
  });

  it("ticks off an action item on the home screen and the call keeps it done", async () => {
    const boxes = `[...document.querySelectorAll('section[aria-label="Action items"] [role="checkbox"]')]`;
    await goTo("1", "/", `${boxes}.length > 0`);
    const labels = await rig.session.execute<string[]>(`return ${boxes}.map((box) => box.getAttribute("aria-label"));`);
    // An item whose text no other open item shares, so the service's record of it is unambiguous.
    let content = "";
    for (const label of labels) if (!content && (await openActionItems(label)) === 1) content = label;
    expect(content).not.toBe("");
    await clickOnceSettled(rig.session, `section[aria-label="Action items"] li:nth-of-type(${labels.indexOf(content) + 1}) [role="checkbox"]`);
    await waitUntil(rig.session, `!${boxes}.some((box) => box.getAttribute("aria-label") === ${JSON.stringify(content)})`, "the item to leave the list");
    await service.process.output.waitFor(/PATCH \/api\/calls\/\S+ 200[\s\S]*GET \/api\/calls(\?limit=50)? 200/, 10_000, "the update and the refetch");
    expect(await openActionItems(content)).toBe(0);
    // Fetched again after the update, the list still has it done.
    expect(await rig.session.execute<boolean>(`return ${boxes}.some((box) => box.getAttribute("aria-label") === arguments[0]);`, [content])).toBe(false);
  });

  it("disconnects the calendar, and the home screen has no meeting again", async () => {
    await openIntegrations("Disconnect");
    await rig.session.click(`${googleRow}//button[.='Disconnect']`);
    await waitUntil(rig.session, `document.evaluate("${googleRow}//button[.='Connect']", document, null, 9, null).singleNodeValue`, "the Connect button");
    expect(await api("GET", "/api/calendar/status")).toEqual({ connections: [] });
    await goTo("1", "/", `${meetingCard} && document.body.innerText.includes("No upcoming calls")`);
  });
});
