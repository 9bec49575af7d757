// A call the app could not save is not lost. The app killed outright mid-call (kill -9) and
// started again on the same profile offers "Recover unsaved call", and recovering saves every
// line heard and the call's goals on the service. A page whose web process dies mid-call lets
// the microphone go at once, and the call it held is recovered.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { saveScreenshot, screenshotDir, startRig, type Rig } from "../rig/app-rig.ts";
import { captureDisplay, type ScreenRect } from "../rig/capture-display.ts";
import { appPid, coverage, gone, newestSavedCall, sayAndSee, startScreenCall, type SavedCall } from "../rig/call-screen.ts";
import { routeScreenStreamsThroughTap, startCallRig, type CallRig } from "../rig/call-rig.ts";
import { CallLog, settle, waitUntil } from "../rig/page.ts";

const sentences = [
  "please send me the pricing proposal by friday",
  "can you send the contract to our legal team",
  "our budget is approved for this year",
];
const GOAL = "Agree on next steps";
const RECOVERY_PROMPT = `[...document.querySelectorAll('[role="dialog"]')].find((dialog) => dialog.innerText.includes("Recover unsaved call"))`;

let call: CallRig;
const laterRigs: Rig[] = [];

beforeAll(async () => {
  call = await startCallRig();
  await routeScreenStreamsThroughTap(call);
}, 90_000);

afterAll(async () => {
  for (const rig of laterRigs.reverse()) await rig.close();
  await call?.close();
});

// The app started again on the first one's profile, display and bus aside; the flow's call
// rig then drives it (its log and tap routing are the page's, so they are set up anew).
async function startAgain(): Promise<void> {
  const rig = await startRig({ home: call.app.env.HOME, env: { ZUB_SERVICE_URL: call.service.url, ...call.pulse.clientEnv } });
  laterRigs.push(rig);
  await waitUntil(rig.session, `document.querySelector('nav[aria-label="Main"]')`, "the main view, still signed in", 30_000);
  call = { ...call, app: rig };
  await attachToPage();
}

// The call log and the tap's routing live in the page: a new page needs them again.
async function attachToPage(): Promise<void> {
  call = { ...call, log: await CallLog.install(call.app.session) };
  await routeScreenStreamsThroughTap(call);
}

// Saves the window as the display shows it once two captures a moment apart agree.
async function saveStillScreen(display: string, window: ScreenRect, name: string): Promise<void> {
  let shown = captureDisplay(display, window);
  for (const deadline = Date.now() + 10_000; Date.now() < deadline; ) {
    await new Promise((resolve) => setTimeout(resolve, 1_000));
    const next = captureDisplay(display, window);
    if (next.equals(shown)) break;
    shown = next;
  }
  mkdirSync(screenshotDir, { recursive: true });
  writeFileSync(join(screenshotDir, `${name}.png`), shown);
}

// What a saved record holds, for a failure message: which save left it that way.
function describeRecord(record: SavedCall | undefined): string {
  if (!record) return "none";
  const { id, status, startedAt, endedAt, duration, transcript, goals } = record;
  return JSON.stringify({ id, status, startedAt, endedAt, duration, lines: transcript.length, goals: goals.length, now: new Date().toISOString() });
}

// Presses Recover on the prompt's only call and waits until the service has saved it.
async function recover(screenshot: string): Promise<SavedCall> {
  const session = call.app.session;
  await waitUntil(session, RECOVERY_PROMPT, "the recovery prompt", 30_000);
  await settle(session);
  await saveScreenshot(session, screenshot);
  const listed = await session.execute<string>(`return ${RECOVERY_PROMPT}.innerText;`);
  expect(listed.match(/\bRecover\n/g) ?? [], `one call offered: ${listed}`).toHaveLength(1);
  await session.execute(`[...${RECOVERY_PROMPT}.querySelectorAll("button")].find((button) => button.innerText === "Recover").click();`);
  await waitUntil(session, `${RECOVERY_PROMPT}.innerText.includes("Recovered and saved.")`, "the call recovered", 30_000);
  await saveScreenshot(session, `${screenshot}-saved`);
  return (await newestSavedCall(call.service.url, call.token))!;
}

describe("a call the app could not save", () => {
  it("is offered after the app is killed mid-call, and recovering saves every line and the goals", async () => {
    await startScreenCall(call, GOAL);
    for (const sentence of sentences) await sayAndSee(call, sentence);
    const pid = appPid(call.app);
    process.kill(pid, "SIGKILL");
    expect(await gone(pid, 5_000), "the app has ended").toBe(true);
    // The page can outlive its app by a moment and send its exit save (on a loaded machine it
    // does, now and then). Whether that save landed whole cannot be known, so the journal
    // stays and the call is offered all the same, and recovering completes that same record.
    const left = await newestSavedCall(call.service.url, call.token);

    await startAgain();
    const saved = await recover("call-recovery-after-kill");
    expect(saved.id, `the record the killed app left: ${describeRecord(left)}`).toBe(left?.id);
    expect(saved.status).toBe("COMPLETED");
    const text = saved.transcript.map((line) => line.text).join(" ");
    for (const sentence of sentences) expect(coverage(sentence, text), `"${sentence}" in "${text}"`).toBeGreaterThanOrEqual(0.8);
    expect(saved.transcript.every((line) => line.isFinal)).toBe(true);
    expect(saved.goals.map((goal) => goal.content)).toContain(GOAL);
    // The journal went with the save: the prompt is not offered again.
    await call.app.session.execute("location.reload();");
    await waitUntil(call.app.session, `document.querySelector('nav[aria-label="Main"]')`, "the main view after a reload");
    await settle(call.app.session);
    expect(await call.app.session.execute<boolean>(`return Boolean(${RECOVERY_PROMPT});`)).toBe(false);
    await attachToPage();
  }, 240_000);

  it("lets the microphone go when the page's process dies mid-call, and the call it held is recovered", async () => {
    const sentence = "can you send the contract to our legal team";
    await startScreenCall(call, GOAL);
    await sayAndSee(call, sentence);
    expect(await call.pulse.sourceOutputs()).not.toHaveLength(0);
    const window = await call.app.session.windowRect();
    await call.app.session.execute(`setTimeout(() => window.__ZUB__.invoke("debug_crash_web_view")); return true;`).catch(() => undefined);
    await call.pulse.microphoneReleased(5_000);
    await call.app.driver.output.waitFor(/Web view crashed: stopped the call and voice peers[\s\S]*Page load finished/, 20_000, "the page to come back");
    // WebDriver drops its session with the page's process, so the page that came back is seen
    // on the screen, and the call is recovered through the app started again after a quit.
    await saveStillScreen(call.app.env.DISPLAY, window, "call-recovery-page-back-after-crash");
    const pid = appPid(call.app);
    process.kill(pid, "SIGTERM");
    expect(await gone(pid, 10_000), "the app has ended").toBe(true);

    await startAgain();
    const saved = await recover("call-recovery-after-page-crash");
    expect(saved.status).toBe("COMPLETED");
    expect(coverage(sentence, saved.transcript.map((line) => line.text).join(" "))).toBeGreaterThanOrEqual(0.8);
  }, 180_000);
});
