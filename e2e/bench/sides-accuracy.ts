// What capturing both sides of a call costs the transcript's accuracy; prints figures, asserts
// nothing.
//
// The seller (flite "slt" into the microphone's sink) and the buyer (flite "rms" into the
// speakers, whose monitor the app captures beside the microphone) say fixed sentences in calls
// run on the live call screen of the real app, under four conditions:
//   seller alone  — the setting off: the microphone only, as before both sides were captured
//   buyer alone   — the setting on, nobody at the microphone
//   mix           — the setting on, the two taking turns
//   echo          — the mix with the speakers also played into the microphone (a laptop
//                   without a headset)
// Each call is ended on the screen and the transcript the service saved is read back. Printed
// per condition: the word error rate (word-level edit distance over the words said, case and
// punctuation ignored) of the whole transcript and, where lines carry a side, of each side's
// lines against that side's sentences; and the share of lines labelled with the side whose
// sentence they hold.
//
//   npx tsx bench/sides-accuracy.ts

import { routeScreenStreamsThroughTap, startCallRig, type CallRig } from "../rig/call-rig.ts";
import { coverage, inPage, isTranscript, newestSavedCall, startScreenCall } from "../rig/call-screen.ts";
import { settle, waitUntil } from "../rig/page.ts";
import { createVoice, type Voice } from "../rig/speech.ts";
import { recordFigures, type Figure } from "./figures.ts";
import { wordErrorRate, wordsOf } from "./word-error-rate.ts";

type Side = "you" | "prospect";
interface Line {
  side: Side;
  sentence: string;
}
interface SavedLine {
  text: string;
  speaker?: string;
  isFinal?: boolean;
}

// Short sentences of common words the recogniser knows; apart from small words, no word is in
// both lists, so a saved line can be traced to the side that said it.
const SELLER = [
  "can you send the contract to our legal team",
  "the meeting starts at nine tomorrow morning",
  "thank you for your time today",
  "please send me the pricing proposal by friday",
  "let me show you how the report works",
  "the demo went very well last week",
  "what does the training process look like",
  "we can give you a discount this month",
];
const BUYER = [
  "we need to think about the price",
  "who else is using your product",
  "our budget is approved for this year",
  "i will check with my manager",
  "how long does it take to set up",
  "our old system is too slow",
  "my boss wants to see the numbers first",
  "call me again next tuesday",
];
// Enough of a sentence's words in the finals to go on to the next one; a sentence the
// recogniser misses is given up after FINAL_WAIT_MS and counts as heard as it was.
const ENOUGH_WORDS = 0.8;
const FINAL_WAIT_MS = 15_000;

const alternating: Line[] = SELLER.flatMap((sentence, index) => [
  { side: "you" as const, sentence },
  { side: "prospect" as const, sentence: BUYER[index] },
]);

interface Condition {
  id: string;
  label: string;
  lines: Line[];
  sided: boolean;
}
const CONDITIONS: Condition[] = [
  { id: "seller-alone", label: "seller alone", lines: SELLER.map((sentence) => ({ side: "you", sentence })), sided: false },
  { id: "buyer-alone", label: "buyer alone", lines: BUYER.map((sentence) => ({ side: "prospect", sentence })), sided: true },
  { id: "mix", label: "mix", lines: alternating, sided: true },
  { id: "echo", label: "mix + echo", lines: alternating, sided: true },
];

interface Result {
  condition: Condition;
  all: number;
  you: number;
  prospect: number;
  labelledRight: number;
  lines: number;
  missed: number;
  // Saved lines that are not word for word one of the sentences, with their side.
  otherwise: string[];
}

// Says the sentence and waits until the finals since then hold most of its words, or gives up.
async function say(call: CallRig, voice: Voice, sentence: string): Promise<boolean> {
  const from = call.log.entries.length;
  await voice.say(sentence);
  const finalsText = () =>
    call.log.entries
      .slice(from)
      .filter(isTranscript)
      .filter((entry) => entry.payload.segment.is_final)
      .map((entry) => entry.payload.segment.text)
      .join(" ");
  try {
    await call.log.waitFor((entry) => isTranscript(entry) && entry.payload.segment.is_final && coverage(sentence, finalsText()) >= ENOUGH_WORDS, `"${sentence}"`, {
      from,
      timeoutMs: FINAL_WAIT_MS,
    });
    return true;
  } catch {
    return false;
  }
}

async function endCall(call: CallRig): Promise<void> {
  await call.app.session.click('//header//button[contains(., "End Call")]');
  await waitUntil(call.app.session, `/^\\/call\\/[^/]+$/.test(location.pathname)`, "the saved call's page", 60_000);
}

async function turnOtherSideOff(call: CallRig): Promise<void> {
  const session = call.app.session;
  await session.click('nav a[href="/settings"]');
  const systemTab = '//button[@role="tab"][contains(., "System")]';
  await waitUntil(session, `document.evaluate('${systemTab}', document, null, 9, null).singleNodeValue`, "the System tab");
  await settle(session);
  await session.click(systemTab);
  const toggle = '[data-testid="other-side-setting"] button[role="switch"]';
  await waitUntil(session, `${inPage(toggle)}?.getAttribute("aria-checked") === "true"`, "the other-side setting, on");
  await session.click(toggle);
  await waitUntil(session, `${inPage(toggle)}.getAttribute("aria-checked") === "false"`, "the other-side setting, off");
}

// The side whose own words (those not in the other side's sentences) the line holds more of;
// undefined when it holds none or as many of each.
function sideSaid(text: string, lines: readonly Line[]): Side | undefined {
  const ownWords = (side: Side) => {
    const others = new Set(lines.filter((line) => line.side !== side).flatMap((line) => wordsOf(line.sentence)));
    return new Set(lines.filter((line) => line.side === side).flatMap((line) => wordsOf(line.sentence)).filter((word) => !others.has(word)));
  };
  const own = { you: ownWords("you"), prospect: ownWords("prospect") };
  const count = (side: Side) => wordsOf(text).filter((word) => own[side].has(word)).length;
  const [you, prospect] = [count("you"), count("prospect")];
  return you === prospect ? undefined : you > prospect ? "you" : "prospect";
}

function score(condition: Condition, saved: SavedLine[], missed: number): Result {
  const finals = saved.filter((line) => line.isFinal !== false);
  const said = (side?: Side) => condition.lines.filter((line) => !side || line.side === side).map((line) => line.sentence).join(" ");
  const heard = (side?: Side) => finals.filter((line) => !side || line.speaker === side).map((line) => line.text).join(" ");
  const traced = finals.flatMap((line) => {
    const side = sideSaid(line.text, condition.lines);
    return side ? [{ side, speaker: line.speaker }] : [];
  });
  return {
    condition,
    all: wordErrorRate(said(), heard()),
    you: condition.sided ? wordErrorRate(said("you"), heard("you")) : Number.NaN,
    prospect: condition.sided ? wordErrorRate(said("prospect"), heard("prospect")) : Number.NaN,
    labelledRight: condition.sided && traced.length > 0 ? traced.filter((line) => line.side === line.speaker).length / traced.length : Number.NaN,
    lines: finals.length,
    missed,
    otherwise: finals
      .filter((line) => !condition.lines.some(({ sentence }) => wordsOf(sentence).join(" ") === wordsOf(line.text).join(" ")))
      .map((line) => `${line.speaker ?? "?"}: "${line.text}"`),
  };
}

async function runCondition(call: CallRig, buyer: Voice, condition: Condition): Promise<Result> {
  await startScreenCall(call, `Accuracy: ${condition.label}`);
  let missed = 0;
  for (const { side, sentence } of condition.lines) if (!(await say(call, side === "you" ? call.voice : buyer, sentence))) missed++;
  await endCall(call);
  const saved = (await newestSavedCall(call.service.url, call.token)) as unknown as { transcript: SavedLine[] } | undefined;
  if (!saved) throw new Error(`The service saved no call for "${condition.label}"`);
  return score(condition, saved.transcript, missed);
}

const percent = (share: number) => (Number.isFinite(share) ? `${(share * 100).toFixed(1)} %` : "—").padStart(9);

function report(results: Result[]): void {
  console.log("word error rate of the saved transcript, and lines labelled with the side that said them");
  console.log(`${"condition".padEnd(14)}${"all".padStart(9)}${"you".padStart(9)}${"prospect".padStart(9)}${"labels".padStart(9)}  lines  missed`);
  for (const { condition, all, you, prospect, labelledRight, lines, missed } of results) {
    console.log(`${condition.label.padEnd(14)}${percent(all)}${percent(you)}${percent(prospect)}${percent(labelledRight)}  ${String(lines).padStart(5)}  ${String(missed).padStart(6)}`);
  }
  for (const { condition, otherwise } of results) for (const line of otherwise) console.log(`  ${condition.label}, heard otherwise — ${line}`);
  console.log(`(${SELLER.length} seller and ${BUYER.length} buyer sentences; "missed": sentences whose words had not come back ${FINAL_WAIT_MS / 1000} s after they were said)`);
  const figures: Figure[] = results.flatMap(({ condition: { id }, all, you, prospect, labelledRight }) => [
    { id: `sides.wer-${id}`, value: all * 100, unit: "%" },
    { id: `sides.wer-${id}-you`, value: you * 100, unit: "%" },
    { id: `sides.wer-${id}-prospect`, value: prospect * 100, unit: "%" },
    { id: `sides.wer-${id}-labelled-right`, value: labelledRight * 100, unit: "%" },
  ]);
  recordFigures("sides-accuracy", figures);
}

async function main(): Promise<void> {
  const call = await startCallRig();
  // rms: a male voice unlike the seller's, which the recogniser also hears well.
  const buyer = createVoice(call.pulse.clientEnv, { sink: "speaker", voice: "rms" });
  try {
    await routeScreenStreamsThroughTap(call);
    const byId = (id: string) => CONDITIONS.find((condition) => condition.id === id)!;
    const results: Result[] = [];
    // The setting is on by default: the conditions that need it first, the seller alone last.
    results.push(await runCondition(call, buyer, byId("buyer-alone")));
    results.push(await runCondition(call, buyer, byId("mix")));
    const unloop = await call.pulse.loopSpeakersIntoMicrophone();
    try {
      results.push(await runCondition(call, buyer, byId("echo")));
    } finally {
      await unloop();
    }
    await turnOtherSideOff(call);
    results.push(await runCondition(call, buyer, byId("seller-alone")));
    report(CONDITIONS.map((condition) => results.find((result) => result.condition === condition)!));
  } finally {
    buyer.close();
    await call.close();
  }
}

main().catch((error) => {
  console.error(`sides-accuracy bench failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
