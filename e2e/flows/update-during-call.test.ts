// An update installed in the middle of a call waits for it: the installed app A offers B
// mid-call, "Download & Install" installs it, the restart waits while the call runs, and only
// once End Call has saved the call does the app restart into B. The service holds the call
// completed with every line, both those said before and after the install.

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, it } from "vitest";
import { saveScreenshot } from "../rig/app-rig.ts";
import { coverage, newestSavedCall, sayAndSee, startScreenCall } from "../rig/call-screen.ts";
import { routeScreenStreamsThroughTap, startCallRig, type CallRig } from "../rig/call-rig.ts";
import { waitUntil } from "../rig/page.ts";
import { installedLauncher, installRelease, makeRelease, publishRelease, versionA, versionB } from "../rig/release.ts";

const before = "please send me the pricing proposal by friday";
const after = "our budget is approved for this year";

let call: CallRig;
let work: string;

beforeAll(async () => {
  work = mkdtempSync(join(tmpdir(), "zub-e2e-update-call-"));
  const release = makeRelease(work);
  call = await startCallRig({
    app: (service) => ({
      env: { ZUB_UPDATE_PUBKEY: publishRelease(service, release) },
      prepare: (_, env) => installRelease(release, env),
      binary: installedLauncher,
    }),
  });
  await routeScreenStreamsThroughTap(call);
}, 180_000);

afterAll(async () => {
  await call?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function click(label: string): Promise<void> {
  await call.app.session.execute(
    `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.includes(arguments[0]));
     if (!button) throw new Error("no button " + arguments[0]);
     button.click();`,
    [label],
  );
}

it("restarts into the update only after End Call has saved the call", async () => {
  const { session, driver } = call.app;
  await driver.output.waitFor(new RegExp(`Running Zub ${versionA} installed`), 20_000, "the installed app A");
  await waitUntil(session, `document.body.innerText.includes("Update Available")`, "the update banner", 30_000);

  await startScreenCall(call, "Agree on next steps");
  await sayAndSee(call, before);
  await waitUntil(session, `document.body.innerText.includes("Download & Install")`, "the update offered on the call screen");
  await click("Download & Install");
  await driver.output.waitFor(/Restart waits for the call in progress to end/, 90_000, "the installed update to wait for the call");
  await waitUntil(session, `document.body.innerText.includes("Installed. Zub restarts once your call is saved")`, "the banner to say the restart waits");
  await saveScreenshot(session, "update-during-call-waiting");
  // The call goes on while the update waits.
  await sayAndSee(call, after);
  expect(driver.output.all).not.toMatch(/Starting again with the same arguments/);

  await session.click('//header//button[contains(., "End Call")]');
  await driver.output.waitFor(/Starting again with the same arguments/, 90_000, "the restart");
  // Read the moment the restart begins: the save came first.
  const atRestart = await newestSavedCall(call.service.url, call.token);
  expect(["PROCESSING", "COMPLETED"]).toContain(atRestart?.status);
  for (const sentence of [before, after]) {
    expect(coverage(sentence, atRestart!.transcript.map((line) => line.text).join(" ")), `"${sentence}" saved`).toBeGreaterThanOrEqual(0.8);
  }
  await driver.output.waitFor(new RegExp(`Running Zub ${versionB} installed`), 30_000, "version B to start");
  await expect.poll(async () => (await newestSavedCall(call.service.url, call.token))?.status, { timeout: 60_000 }).toBe("COMPLETED");
  const saved = (await newestSavedCall(call.service.url, call.token))!;
  expect(saved.transcript.every((line) => line.isFinal)).toBe(true);
  for (const sentence of [before, after]) expect(coverage(sentence, saved.transcript.map((line) => line.text).join(" "))).toBeGreaterThanOrEqual(0.8);
}, 300_000);
