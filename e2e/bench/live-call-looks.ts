// Screenshots of a running call with the transcript panel open, silent and while someone
// speaks, in the light and the dark theme, to compare the look of the live parts (level meter,
// talk time, segment count, transcript panel) before and after a change to how they are drawn.
// Saves build/e2e/<prefix>-live-{silent,speaking}-{light,dark}.png; asserts nothing.
//
//   ZUB_APP=… npx tsx bench/live-call-looks.ts [prefix]

import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { saveScreenshot, screenshotDir, windowScreenshot } from "../rig/app-rig.ts";
import { startCallRig } from "../rig/call-rig.ts";
import { inPage } from "../rig/call-screen.ts";
import { waitUntil } from "../rig/page.ts";

const prefix = process.argv[2] ?? "look";
const SENTENCES = ["please send me the pricing proposal by friday", "can you send the contract to our legal team"];

async function main(): Promise<void> {
  const call = await startCallRig();
  try {
    const session = call.app.session;
    const both = async (name: string) => {
      await saveScreenshot(session, `${prefix}-${name}-light`);
      await session.execute(`document.documentElement.classList.add("dark");`);
      await saveScreenshot(session, `${prefix}-${name}-dark`);
      await session.execute(`document.documentElement.classList.remove("dark");`);
    };
    await session.click('nav a[href="/call"]');
    await waitUntil(session, inPage('[data-testid="preparation-view"]'), "the preparation view");
    await session.click('//button[contains(., "Start Recording")]');
    await waitUntil(session, inPage('[data-testid="in-call-view"]'), "the in-call view", 60_000);
    await call.log.waitForEvent("connected", { timeoutMs: 60_000 });
    await session.click('//button[contains(., "segments")]');
    for (const sentence of SENTENCES) await call.voice.say(sentence);
    await waitUntil(session, `document.querySelectorAll('[data-testid="transcript-lines"] li').length >= 1`, "a transcript line", 60_000);
    await new Promise((resolve) => setTimeout(resolve, 3000));
    await both("live-silent");
    // While someone speaks the meter is lit and changes: each theme is captured as it stands
    // the moment a meter is lit, without waiting for the screen to settle.
    let talking = true;
    const speaking = (async () => {
      while (talking) await call.voice.say(SENTENCES[0]);
    })();
    const litMeter = `Number(document.querySelector('[data-testid="side-you"]')?.dataset.lit ?? 0) > 1`;
    for (const theme of ["light", "dark"] as const) {
      await session.execute(`document.documentElement.classList.toggle("dark", ${theme === "dark"});`);
      await waitUntil(session, litMeter, "a lit meter", 30_000);
      writeFileSync(join(screenshotDir, `${prefix}-live-speaking-${theme}.png`), await windowScreenshot(session));
    }
    talking = false;
    await speaking;
  } finally {
    await call.close();
  }
}

main().catch((error) => {
  console.error(`live call looks failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
