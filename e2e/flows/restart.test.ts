// Restarting from the UI brings the app back in the same process slot with the same
// arguments; the single-instance name is free again for the new image.

import { afterAll, beforeAll, expect, it } from "vitest";
import { startRig, type Rig } from "../rig/app-rig.ts";

let rig: Rig;

beforeAll(async () => {
  rig = await startRig();
}, 60_000);

afterAll(async () => {
  await rig?.close();
});

it("comes back after plugin:process|restart", async () => {
  await rig.driver.output.waitFor(/Zub desktop app initialized/, 10_000);
  // The reply never arrives: the page goes away with the process image. The restart is asked
  // for after the script has answered, and should the page still vanish before the driver has
  // the answer, that failure is the restart itself; the log line below is the real check.
  await rig.session
    .execute(`setTimeout(() => window.__ZUB__.invoke("plugin:process|restart")); return true;`)
    .catch(() => undefined);
  await rig.driver.output.waitFor(/Starting again with the same arguments/, 15_000);
  await rig.driver.output.waitFor(
    /Zub desktop app initialized[\s\S]*Zub desktop app initialized[\s\S]*Page load finished/,
    30_000,
    "the restarted app to load its page",
  );
  expect(rig.driver.output.all).not.toMatch(/error while running Zub/);
});
