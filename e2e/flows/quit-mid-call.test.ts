// Quitting with Ctrl+Q in the middle of a call: the page saves the call before the app is
// gone, so the service holds every line said, and the microphone is let go.

import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { afterAll, beforeAll, expect, it } from "vitest";
import { appPid, coverage, gone, newestSavedCall, sayAndSee, startScreenCall } from "../rig/call-screen.ts";
import { routeScreenStreamsThroughTap, startCallRig, type CallRig } from "../rig/call-rig.ts";

const pressKeys = join(import.meta.dirname, "../rig/press-keys.py");
const sentences = ["please send me the pricing proposal by friday", "our budget is approved for this year"];

let call: CallRig;

beforeAll(async () => {
  call = await startCallRig();
  await routeScreenStreamsThroughTap(call);
}, 90_000);

afterAll(async () => {
  await call?.close();
});

it("saves the call before the app is gone", async () => {
  await startScreenCall(call, "Agree on next steps");
  for (const sentence of sentences) await sayAndSee(call, sentence);
  const pid = appPid(call.app);

  execFileSync(pressKeys, ["Zub", "Control_L", "q"], { env: { ...process.env, DISPLAY: call.app.env.DISPLAY } });
  await call.app.driver.output.waitFor(/Exit requested \(quit\)/, 10_000, "the quit request");
  expect(await gone(pid, 10_000), "the app has ended").toBe(true);
  expect(call.app.driver.output.all).toMatch(/The page confirmed its save; going on with the exit/);

  // Read only once the app is gone: what the service holds now was saved on the way out.
  const saved = await newestSavedCall(call.service.url, call.token);
  expect(saved?.status).toBe("COMPLETED");
  const text = saved!.transcript.map((line) => line.text).join(" ");
  for (const sentence of sentences) expect(coverage(sentence, text), `"${sentence}" in "${text}"`).toBeGreaterThanOrEqual(0.8);
  expect(await call.pulse.sourceOutputs()).toHaveLength(0);
}, 120_000);
