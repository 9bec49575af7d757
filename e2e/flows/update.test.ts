// Signed self-update of the installed app: version A is installed into the flow's private
// data folder, a later release B is published on the local service, and A offers it. A tampered
// download is refused with "Update Failed" and A keeps running; "Retry" with the genuine file
// installs B, which the app restarts into, still signed in.

import { existsSync, mkdtempSync, readFileSync, readlinkSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, it } from "vitest";
import { saveScreenshot, startRig, type Rig } from "../rig/app-rig.ts";
import { demoAccount } from "../rig/call-rig.ts";
import { startLocalService, type LocalService } from "../rig/local-service.ts";
import { pageText, waitUntil } from "../rig/page.ts";
import { installedLauncher, installRelease, makeRelease, publishRelease, versionA, versionB } from "../rig/release.ts";

let service: LocalService;
let rig: Rig;
let work: string;
let home = "";
let storedB: string;
let genuineB: Buffer;

const appRoot = () => join(home, "data/zub/app");
const validations = () => (service.process.output.all.match(/POST \/api\/auth\/validate 200/g) ?? []).length;

async function click(label: string): Promise<void> {
  await rig.session.execute(
    `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.includes(arguments[0]));
     if (!button) throw new Error("no button " + arguments[0]);
     button.click();`,
    [label],
  );
}

beforeAll(async () => {
  work = mkdtempSync(join(tmpdir(), "zub-e2e-update-"));
  const release = makeRelease(work);
  service = await startLocalService({ seed: true });
  const publicKey = publishRelease(service, release);
  // The service serves what it stored; flipping a byte there is a download tampered on the way.
  storedB = join(service.dataDir, "releases", versionB, "zub-b.tar.gz");
  genuineB = readFileSync(storedB);
  const tampered = Buffer.from(genuineB);
  tampered[tampered.length >> 1] ^= 0x01;
  writeFileSync(storedB, tampered);

  rig = await startRig({
    env: { ZUB_SERVICE_URL: service.url, ZUB_UPDATE_PUBKEY: publicKey },
    signIn: demoAccount,
    prepare: (privateHome, env) => {
      home = privateHome;
      installRelease(release, env);
    },
    binary: installedLauncher,
  });
}, 180_000);

afterAll(async () => {
  await rig?.close();
  await service?.close();
  rmSync(work, { recursive: true, force: true });
});

it("refuses a tampered download, then installs the genuine one and restarts into it", async () => {
  const { session, driver } = rig;
  await driver.output.waitFor(new RegExp(`Running Zub ${versionA} installed`), 20_000, "the installed app A");
  await waitUntil(session, `document.querySelector('nav[aria-label="Main"]')`, "the main view");
  await waitUntil(session, `document.body.innerText.includes("Update Available")`, "the update banner", 30_000);
  expect(await pageText(session)).toContain(`v${versionB}`);
  await saveScreenshot(session, "update-available");

  await click("Download & Install");
  await waitUntil(session, `document.body.innerText.includes("Update Failed")`, "the failure", 60_000);
  expect(await pageText(session)).toContain("Retry");
  await saveScreenshot(session, "update-failed");
  // The same banner in the dark theme (the theme store's class on the root).
  await session.execute(`document.documentElement.classList.add("dark");`);
  await saveScreenshot(session, "update-failed-dark");
  await session.execute(`document.documentElement.classList.remove("dark");`);
  expect(driver.output.all).toMatch(new RegExp(`Update ${versionB} refused: the signature does not match`));
  expect(readlinkSync(join(appRoot(), "current"))).toBe(versionA);
  expect(existsSync(join(appRoot(), versionB))).toBe(false);

  writeFileSync(storedB, genuineB);
  const signedInBefore = validations();
  await click("Retry").catch(() => undefined); // the page may go away with the restart
  await driver.output.waitFor(/Starting again with the same arguments/, 90_000, "the restart");
  await driver.output.waitFor(new RegExp(`Running Zub ${versionB} installed`), 30_000, "version B to start");
  expect(readlinkSync(join(appRoot(), "current"))).toBe(versionB);
  expect(existsSync(join(appRoot(), versionA, "zub"))).toBe(true);
  // B signs in with the stored token, and the service accepts it.
  await expect.poll(validations, { timeout: 30_000 }).toBeGreaterThan(signedInBefore);
}, 240_000);
