// Every way out tells the page first and waits for it, bounded: SIGTERM and Ctrl+Q end the
// app as soon as the page confirms its save, and without an answer once the wait is over.
// A web process that dies is not a way out: the core cleans up after the page and reloads it.

import { execFileSync } from "node:child_process";
import { readlinkSync } from "node:fs";
import { join } from "node:path";
import { afterEach, expect, it } from "vitest";
import { appBinary, startRig, type Rig } from "../rig/app-rig.ts";
import { alive, childrenOf } from "../rig/processes.ts";

const pressKeys = join(import.meta.dirname, "../rig/press-keys.py");

let rig: Rig | undefined;

afterEach(async () => {
  await rig?.close();
  rig = undefined;
});

// The app is the driver's child; the one running our binary.
function appPid(started: Rig): number {
  const pids = started.driver.child.pid ? childrenOf(started.driver.child.pid) : [];
  const pid = pids.find((candidate) => {
    try {
      return readlinkSync(`/proc/${candidate}/exe`) === appBinary;
    } catch {
      return false;
    }
  });
  if (!pid) throw new Error(`The app is not among the driver's children (${pids.join(", ")})`);
  return pid;
}

async function gone(pid: number, withinMs: number): Promise<boolean> {
  for (const deadline = Date.now() + withinMs; Date.now() < deadline; ) {
    if (!alive(pid)) return true;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return !alive(pid);
}

const cases = [
  { way: "SIGTERM", reason: "signal", page: "answers" },
  { way: "SIGTERM", reason: "signal", page: "silent" },
  { way: "Ctrl+Q", reason: "quit", page: "answers" },
  { way: "Ctrl+Q", reason: "quit", page: "silent" },
] as const;

it.each(cases)("$way with a page that $page", async ({ way, reason, page }) => {
  rig = await startRig();
  await rig.driver.output.waitFor(/Page load finished/, 15_000);
  // The app's page answers the request once it has saved (at once with nothing to save); a
  // silent page is one whose script gets stuck when the request arrives, for longer than the
  // app waits. (Stuck from the start, it would also hold back the Ctrl+Q key itself.)
  await rig.session.execute(
    `const answers = arguments[0];
     if (!answers) {
       window.__ZUB__.listen("app-exit-requested", () => {
         for (const end = Date.now() + 10000; Date.now() < end; );
       });
     }
     return true;`,
    [page === "answers"],
  );
  const pid = appPid(rig);

  const asked = Date.now();
  if (way === "SIGTERM") {
    process.kill(pid, "SIGTERM");
  } else {
    execFileSync(pressKeys, ["Zub", "Control_L", "q"], { env: { ...process.env, DISPLAY: rig.env.DISPLAY } });
  }
  await rig.driver.output.waitFor(new RegExp(`Exit requested \\(${reason}\\)`), 10_000);
  expect(await gone(pid, 10_000), "the app has ended").toBe(true);
  console.log(`${way}, page ${page}: the app ended ${Date.now() - asked} ms after it was asked to quit`);

  const log = rig.driver.output.all;
  if (page === "answers") {
    expect(log).toMatch(/The page confirmed its save; going on with the exit/);
    expect(log).not.toMatch(/did not confirm its save/);
  } else {
    expect(log).toMatch(/The page did not confirm its save within 3000 ms; going on with the exit/);
  }
  expect(log).not.toMatch(/error while running Zub/);
}, 60_000);

it("reloads the page after its web process ends, once the core has released the call", async () => {
  rig = await startRig();
  await rig.driver.output.waitFor(/Page load finished/, 15_000);
  // The reply never arrives: the page's process ends first.
  await rig.session
    .execute(`setTimeout(() => window.__ZUB__.invoke("debug_crash_web_view")); return true;`)
    .catch(() => undefined);
  await rig.driver.output.waitFor(
    /Web view crashed: stopped the call and voice peers[\s\S]*Page load finished/,
    20_000,
    "the page to come back after the core cleaned up",
  );
  // WebDriver drops its session when the page's process dies, so the page is checked through
  // the app's log rather than the driver.
  expect(rig.driver.output.all).not.toMatch(/error while running Zub/);
}, 60_000);
