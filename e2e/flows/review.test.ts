// Reviewing saved calls in the real window: the library with local and AI search, a seeded
// call's page (tick an item, copy the share text to the desktop clipboard, ask the chat,
// export Markdown through GTK's save dialog), then a delete that lasts past a restart.

import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { saveScreenshot, startRig, type Rig } from "../rig/app-rig.ts";
import { demoAccount } from "../rig/call-rig.ts";
import { startLocalService, type LocalService } from "../rig/local-service.ts";
import { waitUntil } from "../rig/page.ts";
import { start, stop } from "../rig/processes.ts";
import { tokenOf } from "../rig/transcription-session.ts";
import type { WebDriverSession } from "../rig/webdriver-client.ts";

const python = "/usr/bin/python3";
const clipboardScript = join(import.meta.dirname, "../rig/read-clipboard.py");
const dialogScript = join(import.meta.dirname, "../rig/answer-save-dialog.py");

let service: LocalService;
let app: Rig;
let token: string;
let outDir: string;

interface ServiceCall {
  id: string;
  title: string;
  actionItems: Array<{ completed: boolean }>;
}

async function api<T>(method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(service.url + path, {
    method,
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return (await response.json()) as T;
}

const listed = async () => (await api<{ calls: ServiceCall[] }>("GET", "/api/calls?limit=100")).calls;
// The library keeps the cards a search leaves out in the document, hidden.
const SHOWN_CARD = `[data-call-id]:not([hidden]):not([hidden] *)`;
const shownIds = (session: WebDriverSession) =>
  session.execute<string[]>(`return [...document.querySelectorAll("${SHOWN_CARD}")].map((card) => card.dataset.callId);`);
const xpathText = (tag: string, text: string) => `//${tag}[normalize-space()="${text}"]`;

async function openLibrary(session: WebDriverSession, count: number) {
  await session.click('nav[aria-label="Main"] a[href="/library"]');
  await waitUntil(session, `document.querySelectorAll("${SHOWN_CARD}").length === ${count}`, `${count} calls in the library`);
}

async function type(session: WebDriverSession, selector: string, text: string) {
  await session.click(selector);
  await session.pressKeys(...Array.from(text));
}

async function reloadWithTheme(session: WebDriverSession, theme: "light" | "dark") {
  await session.execute(`localStorage.setItem("zub_theme", arguments[0]);`, [theme]);
  await session.refresh();
  await waitUntil(session, `document.documentElement.classList.contains("dark") === ${theme === "dark"} && window.__ZUB__`, `the ${theme} theme`);
}

async function signedInApp(extra: Parameters<typeof startRig>[0] = {}): Promise<Rig> {
  const rig = await startRig({ ...extra, env: { ZUB_SERVICE_URL: service.url, ...extra.env }, signIn: demoAccount });
  token = tokenOf(rig.signInLink!);
  await waitUntil(rig.session, `document.querySelector('nav[aria-label="Main"]')`, "the main view");
  return rig;
}

beforeAll(async () => {
  service = await startLocalService({ seed: true });
  outDir = mkdtempSync(join(tmpdir(), "zub-e2e-export-"));
  app = await signedInApp();
}, 120_000);

afterAll(async () => {
  await app?.close();
  await service?.close();
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

describe("reviewing calls", () => {
  let acmeId: string;

  it("searches the library locally as the user types and with AI after a pause", async () => {
    const calls = await listed();
    acmeId = calls.find((call) => call.title === "Discovery call — Acme Corp")!.id;
    await openLibrary(app.session, calls.length);
    await saveScreenshot(app.session, "library-light");

    await type(app.session, 'input[type="search"]', "globex");
    await waitUntil(app.session, `document.querySelectorAll("${SHOWN_CARD}").length === 1`, "one local match");
    expect(await shownIds(app.session)).toEqual([calls.find((call) => call.title === "Product demo for Globex")!.id]);

    await app.session.click(xpathText("button", "AI"));
    await service.process.output.waitFor(/POST \/api\/calls\/search 200/, 15_000, "the AI search");
    const answer = await api<{ calls: ServiceCall[] }>("POST", "/api/calls/search", { query: "globex", limit: 20 });
    await waitUntil(app.session, `!document.querySelector('[aria-label="Searching"]')`, "the AI search to finish");
    const serverOrder = answer.calls.map((call) => call.id);
    const shown = await shownIds(app.session);
    expect(new Set(shown)).toEqual(new Set(serverOrder));
    await app.session.click(xpathText("button", "AI"));
    await app.session.click('button[aria-label="Clear search"]');
  });

  it("opens a call, ticks an item and copies the share text to the desktop clipboard", async () => {
    await app.session.click(`[data-call-id="${acmeId}"]`);
    await waitUntil(app.session, `document.querySelector("h1")?.textContent === "Discovery call — Acme Corp"`, "the call page");
    await saveScreenshot(app.session, "call-detail-light");

    await app.session.click('[data-testid="action-items"] [role="checkbox"]');
    await waitUntil(app.session, `document.querySelector('[data-testid="action-items"] [role="checkbox"]').getAttribute("aria-checked") === "true"`, "the ticked item");
    const saved = await api<{ call: ServiceCall }>("GET", `/api/calls/${acmeId}`);
    expect(saved.call.actionItems.map((item) => item.completed)).toEqual([true, false, false]);

    await app.session.click(xpathText("button", "Share"));
    await waitUntil(app.session, `[...document.querySelectorAll("button")].some((b) => b.textContent === "Copied!")`, "the copied state");
    const clipboard = execFileSync(python, [clipboardScript], { env: { ...app.env }, encoding: "utf8" });
    expect(clipboard).toMatch(/^📞 Discovery call — Acme Corp\n📅 \w+, \w+ \d+\n⏱️ 24:00\n\n📝 Summary:\n/);
    expect(clipboard).toContain("✅ Action Items:\n• Follow up on:");
  });

  it("streams the chat's answer about this call", async () => {
    await app.session.click('button[aria-label="Open AI chat"]');
    await app.session.click(xpathText("button", "What are the strongest buying signals?"));
    await service.process.output.waitFor(/POST \/api\/chat 200/, 15_000, "the chat request");
    await waitUntil(app.session, `document.querySelector('[data-testid="chat-body"]')?.getAttribute("aria-busy") === "false"`, "the whole answer", 30_000);
    const answer = await app.session.execute<string>(`return document.querySelector('[data-testid^="assistant-"]').textContent;`);
    expect(answer).toMatch(/signal/i);
    expect(answer).not.toContain("Sorry, something went wrong");
    await saveScreenshot(app.session, "call-chat-light");
  });

  it("exports the call as Markdown to the place picked in the desktop's save dialog", async () => {
    const exportPath = join(outDir, "acme.md");
    // The user answers GTK's own dialog at the keyboard.
    const user = start(python, [dialogScript, exportPath, "30"], { env: { ...app.env } });
    try {
      await app.session.click(xpathText("button", "Export as Markdown"));
      await user.output.waitFor(/^saved$/m, 40_000, "the save dialog to be answered");
      await waitUntil(app.session, `[...document.querySelectorAll("button")].some((b) => b.textContent === "Saved")`, "the saved state", 30_000);
    } finally {
      await stop(user.child.pid);
    }
    expect(existsSync(exportPath)).toBe(true);
    const markdown = readFileSync(exportPath, "utf8");
    expect(markdown).toMatch(/^# Discovery call — Acme Corp\n/);
    expect(markdown).toContain("- [x] Follow up on:");
    expect(markdown).toContain("## Transcript\n\n**0:00 Speaker 1:** Thanks for making the time today, Jordan.");
  });

  it("looks right in the dark theme and in Spanish", async () => {
    await app.session.execute(`localStorage.setItem("zub_app_language", "es");`);
    await reloadWithTheme(app.session, "dark");
    await waitUntil(app.session, `[...document.querySelectorAll("button")].some((b) => b.textContent === "Exportar como Markdown")`, "the call page in Spanish");
    await saveScreenshot(app.session, "call-detail-dark-es");
    await app.session.execute(`localStorage.setItem("zub_app_language", "en");`);
    await reloadWithTheme(app.session, "dark");
    await waitUntil(app.session, `document.querySelector("h1")?.textContent === "Discovery call — Acme Corp"`, "the call page");
    await saveScreenshot(app.session, "call-detail-dark");
    await app.session.click('button[aria-label="Open AI chat"]');
    await app.session.click(xpathText("button", "Is this a qualified lead? Rate them on BANT."));
    await waitUntil(
      app.session,
      `document.querySelector('[data-testid="chat-body"]')?.getAttribute("aria-busy") === "false" &&
       document.querySelector('[data-testid^="assistant-"]')?.textContent`,
      "the answer",
      30_000,
    );
    await saveScreenshot(app.session, "call-chat-dark");
    await openLibrary(app.session, (await listed()).length);
    await saveScreenshot(app.session, "library-dark");
  });

  it("deletes a call, which stays gone after the app starts again", async () => {
    const before = await listed();
    const victim = before.find((call) => call.title === "Intro call — Stark Industries")!;
    await app.session.execute(`document.querySelector('[data-call-id="${victim.id}"] button[aria-label="Delete call"]').click();`);
    await app.session.click(`//div[@role="dialog"]//button[normalize-space()="Delete"]`);
    await waitUntil(app.session, `!document.querySelector('[data-call-id="${victim.id}"]')`, "the deleted call to leave the list");

    await app.close();
    app = await signedInApp();
    await openLibrary(app.session, before.length - 1);
    expect(await shownIds(app.session)).not.toContain(victim.id);
  });
});
