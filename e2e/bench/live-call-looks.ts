// Screenshots of a running call with the transcript panel open, silent and while someone
// speaks, in the light and the dark theme, to compare the look of the live parts (level meter,
// talk time, segment count, transcript panel) before and after a change to how they are drawn.
// Saves build/e2e/<prefix>-live-{silent,speaking}-{light,dark}.png; asserts nothing.
//
//   ZUB_APP=… npx tsx bench/live-call-looks.ts [prefix]

import { saveScreenshot } from "../rig/app-rig.ts";
import { startCallRig } from "../rig/call-rig.ts";
import { inPage } from "../rig/call-screen.ts";
import { waitUntil } from "../rig/page.ts";

const prefix = process.argv[2] ?? "look";
const HOLD_METER = `const meter = document.querySelector('[data-testid="side-levels"]');
const box = meter.getBoundingClientRect();
const copy = meter.cloneNode(true);
copy.removeAttribute("data-testid");
Object.assign(copy.style, { position: "fixed", left: box.left + "px", top: box.top + "px", width: box.width + "px", height: box.height + "px", margin: "0", zIndex: "50" });
meter.style.visibility = "hidden";
document.body.append(copy);`;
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
    // While someone speaks the meter is lit and changes: once it is lit it is held still for the
    // screenshots by a copy drawn in its place (the meter itself hidden under it).
    let talking = true;
    const speaking = (async () => {
      while (talking) await call.voice.say(SENTENCES[0]);
    })();
    await waitUntil(session, `Number(document.querySelector('[data-testid="side-you"]')?.dataset.lit ?? 0) > 0`, "a lit meter", 60_000);
    await session.execute(HOLD_METER);
    talking = false;
    await speaking;
    await both("live-speaking");
  } finally {
    await call.close();
  }
}

main().catch((error) => {
  console.error(`live call looks failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
