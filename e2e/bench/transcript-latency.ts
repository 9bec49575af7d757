// Transcript latency through the whole program, and the app's CPU use during a call; prints
// figures, asserts nothing.
//
// Latency of one sentence: from the moment its last voiced sample has been played into the
// microphone's sink to the arrival of its final `transcript` event in the page, split at the
// speech-stream tap into
//   capture  — sink → capture → 250 ms chunking → conversion → the audio frame on the wire (ours)
//   service  — the frame holding the end of the voice → the final result on the wire (the
//              recogniser, which waits for some silence before it calls an utterance final)
//   delivery — the final result on the wire → parsing → event → bridge → the page (ours)
// Median over ten sentences. CPU: the app process (and, for context, its web process and the
// recogniser) over one minute of a call with speech.
//
//   npx tsx bench/transcript-latency.ts

import { startCallRig, type CallRig } from "../rig/call-rig.ts";
import type { CallLogEntry, TranscriptSegment } from "../rig/page.ts";
import type { TapMessage } from "../rig/stream-tap.ts";
import { listenToSink, VOICE_LEVEL, type SinkListener } from "./sink-listener.ts";
import { CLOCK_TICKS_PER_SECOND, cpuTicks, processNamed } from "./process-stats.ts";

const SENTENCES = [
  "please send me the pricing proposal by friday",
  "can you send the contract to our legal team",
  "our budget is approved for this year",
  "the meeting starts at nine tomorrow morning",
  "thank you for your time today",
  "my favourite colour is green",
  "we need to talk about the timeline for next quarter",
  "what does the onboarding process look like",
  "the demo went very well last week",
  "please send me the pricing proposal by friday",
];
const CALL_SECONDS = 60;
const IDLE_SECONDS = 10;

type TranscriptEntry = { kind: "event"; at: number; payload: { type: "transcript"; segment: TranscriptSegment } };
type AudioMessage = Extract<TapMessage, { kind: "audio" }>;
type ResultMessage = Extract<TapMessage, { kind: "result" }>;

interface Measured {
  sentence: string;
  heard: string;
  capture: number;
  service: number;
  delivery: number;
  total: number;
}

const isFinalTranscript = (entry: CallLogEntry): entry is TranscriptEntry =>
  entry.kind === "event" && entry.payload.type === "transcript" && entry.payload.segment.is_final;

async function measureSentence(call: CallRig, sink: SinkListener, sentence: string): Promise<Measured> {
  const from = call.log.entries.length;
  const spoken = await call.voice.say(sentence);
  const final = await call.log.waitFor(
    (entry): entry is TranscriptEntry => isFinalTranscript(entry) && entry.at > spoken.endedAt,
    `the final transcript of "${sentence}"`,
    { from, timeoutMs: 15_000 },
  );
  const voiceEnded = sink.lastVoiceAt();
  const onWire = call.tap.messages.filter((message) => message.at <= final.at);
  const result = onWire.findLast(
    (message): message is ResultMessage => message.kind === "result" && message.isFinal && message.text === final.payload.segment.text,
  );
  const lastVoiced = onWire.findLast(
    (message): message is AudioMessage => message.kind === "audio" && message.peak > VOICE_LEVEL && message.at <= (result?.at ?? 0),
  );
  if (!result || !lastVoiced) throw new Error(`The tap did not see the audio and result of "${sentence}"`);
  return {
    sentence,
    heard: final.payload.segment.text,
    capture: lastVoiced.at - voiceEnded,
    service: result.at - lastVoiced.at,
    delivery: final.at - result.at,
    total: final.at - voiceEnded,
  };
}

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value: number) => `${value.toFixed(0).padStart(5)} ms`;

// CPU seconds each watched process used while `during` ran, as a share of one core.
async function cpuShare(pids: Record<string, number | undefined>, during: () => Promise<void>) {
  const before = Object.entries(pids).flatMap(([label, pid]) => (pid ? [{ label, pid, ticks: cpuTicks(pid) }] : []));
  const began = Date.now();
  await during();
  const wall = (Date.now() - began) / 1000;
  return before.map(({ label, pid, ticks }) => {
    const seconds = (cpuTicks(pid) - ticks) / CLOCK_TICKS_PER_SECOND;
    return { label, seconds, wall, share: (seconds / wall) * 100 };
  });
}

async function main(): Promise<void> {
  const call = await startCallRig();
  const sink = await listenToSink(call.pulse.clientEnv);
  try {
    const driverPid = call.app.driver.child.pid!;
    const app = { "app (zub)": processNamed(driverPid, "zub"), "web process": processNamed(driverPid, "WebKitWebProces") };
    // The same processes with the main view shown and no call, for comparison.
    const idle = await cpuShare(app, () => new Promise((resolve) => setTimeout(resolve, IDLE_SECONDS * 1000)));

    const started = await call.log.invoke("start_call", { websocketUrl: await call.newStreamingUrl(), deviceId: null });
    if (!started.ok) throw new Error(`start_call failed: ${started.error}`);
    await call.log.waitForEvent("connected");
    await call.tap.waitFor((message) => message.kind === "audio", "the first audio from the app");
    const watched = { ...app, recogniser: processNamed(call.service.process.child.pid!, "zub-recognizer") };

    const measured: Measured[] = [];
    const callStarted = Date.now();
    const busy = await cpuShare(watched, async () => {
      console.log("sentence end in the sink → final transcript in the page");
      console.log("  capture    service   delivery      total  heard");
      for (const sentence of SENTENCES) {
        const one = await measureSentence(call, sink, sentence);
        measured.push(one);
        console.log(`  ${ms(one.capture)} ${ms(one.service)} ${ms(one.delivery)} ${ms(one.total)}  "${one.heard}"`);
      }
      // The rest of the minute is more of the same conversation.
      for (let index = 0; Date.now() - callStarted < CALL_SECONDS * 1000; index++) {
        await call.voice.say(SENTENCES[index % SENTENCES.length]);
      }
    });
    const stopped = await call.log.invoke("stop_call");

    const medianOf = (key: keyof Omit<Measured, "sentence" | "heard">) => median(measured.map((one) => one[key]));
    console.log("");
    console.log(`median over ${measured.length} sentences:`);
    console.log(`  total            ${ms(medianOf("total"))}`);
    console.log(`  capture (ours)   ${ms(medianOf("capture"))}   sink → audio frame on the wire, including the 250 ms chunk`);
    console.log(`  service          ${ms(medianOf("service"))}   recogniser: end of voice → final result`);
    console.log(`  delivery (ours)  ${ms(medianOf("delivery"))}   final result → event in the page`);
    console.log("");
    console.log(`CPU, share of one core: during a ${busy[0]?.wall.toFixed(0)} s call with speech | idle main view, ${IDLE_SECONDS} s`);
    for (const { label, seconds, share } of busy) {
      const before = idle.find((entry) => entry.label === label);
      console.log(
        `  ${label.padEnd(14)} ${share.toFixed(1).padStart(5)} % (${seconds.toFixed(2)} s CPU)` +
          (before ? ` | ${before.share.toFixed(1).padStart(5)} %` : ""),
      );
    }
    console.log(`stop_call: ${JSON.stringify(stopped.ok ? stopped.value : stopped.error)}`);
  } finally {
    sink.close();
    await call.close();
  }
}

main().catch((error) => {
  console.error(`e2e-bench failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
