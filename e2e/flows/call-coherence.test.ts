// One call changed on two screens: an item ticked on the call page, then another item of the same
// call ticked on Home. Home's list was read before the first tick, and its tick must not send that
// older list back: the server ends with both items done.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { saveScreenshot, startRig, type Rig } from "../rig/app-rig.ts";
import { demoAccount } from "../rig/call-rig.ts";
import { startLocalService, type LocalService } from "../rig/local-service.ts";
import { waitUntil } from "../rig/page.ts";
import { tokenOf } from "../rig/transcription-session.ts";
import type { WebDriverSession } from "../rig/webdriver-client.ts";

interface Item {
  id: string;
  content: string;
  completed: boolean;
}
interface ServiceCall {
  id: string;
  title: string;
  actionItems: Item[];
}

let service: LocalService;
let app: Rig;
let token: string;

async function api<T>(path: string): Promise<T> {
  const response = await fetch(service.url + path, { headers: { Authorization: `Bearer ${token}` } });
  return (await response.json()) as T;
}

const HOME_ITEMS = 'section[aria-label="Action items"] [role="checkbox"]';
/** Home's open items as "text" + "\n" + the title of their call (item texts repeat across calls). */
const homeItems = (session: WebDriverSession) =>
  session.execute<string[]>(
    `return [...document.querySelectorAll(arguments[0])].map((box) => box.getAttribute("aria-label") + "\\n" + box.closest("li").textContent);`,
    [HOME_ITEMS],
  );

/** Clicks the checkbox named `label` inside `scope` whose row holds `rowText`. */
const tick = (session: WebDriverSession, scope: string, label: string, rowText = "") =>
  session.execute(
    `[...document.querySelectorAll(arguments[0])].find((box) => box.getAttribute("aria-label") === arguments[1] && (box.closest("li") ?? box).textContent.includes(arguments[2])).click();`,
    [scope, label, rowText],
  );

beforeAll(async () => {
  service = await startLocalService({ seed: true });
  // Links the app did not ask for are refused: the rig signs in through the app's own screen.
  app = await startRig({ env: { ZUB_SERVICE_URL: service.url }, signIn: demoAccount });
  token = tokenOf(app.signInLink!);
  await waitUntil(app.session, `document.querySelector('nav[aria-label="Main"]')`, "the main view");
}, 120_000);

afterAll(async () => {
  await app?.close();
  await service?.close();
});

describe("one call changed on the call page and on Home", () => {
  it("keeps both ticks on the server", async () => {
    const { session } = app;
    await waitUntil(session, `document.querySelectorAll(${JSON.stringify(HOME_ITEMS)}).length > 0`, "Home's action items");
    const onHome = await homeItems(session);

    // A call with two open items, one of them (Y) on Home's list; X is ticked on the call page.
    const { calls } = await api<{ calls: ServiceCall[] }>("/api/calls?limit=100");
    const onHomeFor = (candidate: ServiceCall) => (content: string) =>
      onHome.some((row) => row.startsWith(content + "\n") && row.includes(candidate.title));
    const call = calls.find((candidate) => {
      const open = candidate.actionItems.filter((item) => !item.completed);
      return open.length >= 2 && open.some((item) => onHomeFor(candidate)(item.content));
    });
    expect(call, "a seeded call with two open items, one shown on Home").toBeDefined();
    const open = call!.actionItems.filter((item) => !item.completed);
    const y = open.find((item) => onHomeFor(call!)(item.content))!;
    const x = open.find((item) => item.id !== y.id)!;

    await session.click('nav[aria-label="Main"] a[href="/library"]');
    await waitUntil(session, `document.querySelector('[data-call-id="${call!.id}"]')`, "the call in the library");
    await session.click(`[data-call-id="${call!.id}"]`);
    await waitUntil(session, `document.querySelector('[data-testid="action-items"]')`, "the call page");
    await tick(session, '[data-testid="action-items"] [role="checkbox"]', x.content);
    await waitUntil(
      session,
      `[...document.querySelectorAll('[data-testid="action-items"] [role="checkbox"]')].some((box) => box.getAttribute("aria-label") === ${JSON.stringify(x.content)} && box.getAttribute("aria-checked") === "true")`,
      "X ticked on the call page",
    );

    await session.click('nav[aria-label="Main"] a[href="/"]');
    await waitUntil(session, `[...document.querySelectorAll(${JSON.stringify(HOME_ITEMS)})].some((box) => box.getAttribute("aria-label") === ${JSON.stringify(y.content)})`, "Y on Home");
    await tick(session, HOME_ITEMS, y.content, call!.title);

    const done = async () => {
      const { call: stored } = await api<{ call: ServiceCall }>(`/api/calls/${call!.id}`);
      return stored.actionItems.filter((item) => item.completed).map((item) => item.id);
    };
    for (let tries = 0; tries < 100 && !(await done()).includes(y.id); tries++) await new Promise((resolve) => setTimeout(resolve, 100));
    await saveScreenshot(session, "call-coherence-home");
    expect(await done()).toEqual(expect.arrayContaining([x.id, y.id]));
  });
});
