// Which part of the in-call screen costs the CPU of a running call: the same call measured
// with one part changed at a time by a style sheet put into the page (hidden, its fades
// off …), the plain screen measured before and after to show the drift of a shared machine.
// Used to find that the recording dot's halo, coming and going every second, cost most of a
// silent call's web process. Prints figures, asserts nothing.
//
//   npx tsx bench/call-cpu-by-part.ts [silent|speaking] [seconds per variant, 10 by default]

import { startCallRig } from "../rig/call-rig.ts";
import { inPage } from "../rig/call-screen.ts";
import { waitUntil } from "../rig/page.ts";
import { CLOCK_TICKS_PER_SECOND, cpuTicks, processNamed } from "./process-stats.ts";

const speaking = process.argv[2] === "speaking";
const seconds = Number(process.argv[3] ?? 10);
const SENTENCE = "please send me the pricing proposal by friday";
const PLAIN = "";

// [what, style sheet]: each hides or stills one changing part of the screen.
const VARIANTS: [string, string][] = [
  ["the screen as it is", PLAIN],
  ["clock hidden", "[data-testid=call-clock]{display:none!important}"],
  ["status dot hidden", "[data-testid=status-dot]{display:none!important}"],
  ["level meters without fades", "[data-testid=side-levels] *{transition:none!important}"],
  ["level meters hidden", "[data-testid=side-levels]{visibility:hidden!important}"],
  ["colour washes off", ".bg-washes{display:none!important}"],
  ["transcript panel held, contained", "[data-testid=transcript-panel]{height:12rem!important;contain:strict!important}"],
  ["transcript panel hidden", "[data-testid=transcript-panel]{visibility:hidden!important}"],
  ["talk time hidden", "[data-testid=talk-time]{display:none!important}"],
  ["bottom bar's toggles hidden", "[data-testid=bottom-bar]>div:first-child{visibility:hidden!important}"],
  ["the screen as it is, again", PLAIN],
];

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function main(): Promise<void> {
  const call = await startCallRig();
  try {
    const session = call.app.session;
    const driverPid = call.app.driver.child.pid!;
    await session.click('nav a[href="/call"]');
    await waitUntil(session, inPage('[data-testid="preparation-view"]'), "the preparation view");
    await session.click('//button[contains(., "Start Recording")]');
    await waitUntil(session, inPage('[data-testid="in-call-view"]'), "the in-call view", 60_000);
    await call.log.waitForEvent("connected", { timeoutMs: 60_000 });
    await session.click('//button[contains(., "segments")]'); // the transcript panel, as the CPU bench has it
    const [app, web] = [processNamed(driverPid, "zub"), processNamed(driverPid, "WebKitWebProces")];
    if (!app || !web) throw new Error("The app's processes were not found under the driver");
    await sleep(3000); // the screen's entrance and the call's start are not what is measured

    console.log(`CPU of a ${speaking ? "speaking" : "silent"} call by variant of the screen, % of a core over ${seconds} s each:`);
    for (const [what, css] of VARIANTS) {
      await session.execute(
        `let sheet = document.getElementById("bench-variant");
         if (!sheet) { sheet = document.createElement("style"); sheet.id = "bench-variant"; document.head.append(sheet); }
         sheet.textContent = arguments[0];`,
        [css],
      );
      await sleep(1500);
      const [appBefore, webBefore, began] = [cpuTicks(app), cpuTicks(web), Date.now()];
      for (const until = began + seconds * 1000; Date.now() < until; ) {
        if (speaking) await call.voice.say(SENTENCE);
        else await sleep(until - Date.now());
      }
      const share = (ticks: number) => ((ticks / CLOCK_TICKS_PER_SECOND / ((Date.now() - began) / 1000)) * 100).toFixed(1);
      console.log(`  ${what.padEnd(28)} app ${share(cpuTicks(app) - appBefore).padStart(5)} %   web ${share(cpuTicks(web) - webBefore).padStart(5)} %`);
    }
  } finally {
    await call.close();
  }
}

main().catch((error) => {
  console.error(`call CPU by part failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
