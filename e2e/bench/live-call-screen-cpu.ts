// CPU of the app while the live call screen shows a running call: the app process and its web
// process, as a share of one core, over the preparation view, a silent stretch of a call
// started from the screen itself (the clock and the blinking marks only), and a stretch with
// speech (the transcript growing too). Prints figures, asserts nothing.
//
//   npx tsx bench/live-call-screen-cpu.ts

import { startCallRig } from "../rig/call-rig.ts";
import { waitUntil } from "../rig/page.ts";
import { recordFigures } from "./figures.ts";
import { CLOCK_TICKS_PER_SECOND, cpuTicks, processNamed } from "./process-stats.ts";

const CALL_SECONDS = 30;
const SILENT_SECONDS = 20;
const IDLE_SECONDS = 15;
// Each stretch is measured once the screen has settled: its entrance, first queries and the
// call's start are one-off costs, not what a call costs while it runs.
const SETTLE_MS = 3000;
const settle = () => new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
const SENTENCES = ["please send me the pricing proposal by friday", "can you send the contract to our legal team", "our budget is approved for this year"];

async function cpuShare(pids: Record<string, number | undefined>, during: () => Promise<void>) {
  const before = Object.entries(pids).flatMap(([label, pid]) => (pid ? [{ label, pid, ticks: cpuTicks(pid) }] : []));
  const began = Date.now();
  await during();
  const wall = (Date.now() - began) / 1000;
  return before.map(({ label, pid, ticks }) => ({ label, share: ((cpuTicks(pid) - ticks) / CLOCK_TICKS_PER_SECOND / wall) * 100, wall }));
}

async function main(): Promise<void> {
  const call = await startCallRig();
  try {
    const session = call.app.session;
    const driverPid = call.app.driver.child.pid!;
    const app = { "app (zub)": processNamed(driverPid, "zub"), "web process": processNamed(driverPid, "WebKitWebProces") };

    await session.click('nav a[href="/call"]');
    await waitUntil(session, `document.querySelector('[data-testid="preparation-view"]')`, "the preparation view");
    await settle();
    const preparing = await cpuShare(app, () => new Promise((resolve) => setTimeout(resolve, IDLE_SECONDS * 1000)));

    await session.click('//button[contains(., "Start Recording")]');
    await call.log.waitForEvent("connected");
    await waitUntil(session, `document.querySelector('[data-testid="in-call-view"]')`, "the in-call view");
    const focused = await session.execute<boolean>("return document.hasFocus();");
    const speak = async () => {
      const started = Date.now();
      for (let index = 0; Date.now() - started < CALL_SECONDS * 1000; index++) await call.voice.say(SENTENCES[index % SENTENCES.length]);
    };
    await settle();
    const silent = await cpuShare(app, () => new Promise((resolve) => setTimeout(resolve, SILENT_SECONDS * 1000)));
    const calling = await cpuShare(app, speak);

    console.log(`CPU, share of one core (window focused: ${focused}): preparation view ${IDLE_SECONDS} s | in-call, silent ${SILENT_SECONDS} s | in-call, speaking ${CALL_SECONDS} s`);
    for (const { label } of calling) {
      const column = (list: typeof calling) => list.find((entry) => entry.label === label)?.share.toFixed(1).padStart(5) ?? "  -  ";
      console.log(`  ${label.padEnd(14)} ${column(preparing)} % | ${column(silent)} % | ${column(calling)} %`);
    }
    const share = (list: typeof calling, label: string) => list.find((entry) => entry.label === label)?.share ?? NaN;
    recordFigures("live-call-screen-cpu", [
      { id: "call-cpu.web-speaking", value: share(calling, "web process"), unit: "%" },
      { id: "call-cpu.web-silent", value: share(silent, "web process"), unit: "%" },
      { id: "call-cpu.app-speaking", value: share(calling, "app (zub)"), unit: "%" },
      { id: "call-cpu.app-silent", value: share(silent, "app (zub)"), unit: "%" },
    ]);
  } finally {
    await call.close();
  }
}

main().catch((error) => {
  console.error(`live call screen CPU bench failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
