// Prints the recogniser's real-time factor and, over the WebSocket at microphone pace, the
// delay from the end of each spoken sentence to its final result.
// Run: make speech-bench (builds the helper first).

import { DEFAULT_RECOGNIZER_PATH, type RecognizerExit, RecognizerProcess } from "../recognizer-process.js";
import { CHUNK_BYTES, SpeechClient } from "../testing/speech-client.js";
import { startSpeechServer } from "../testing/speech-server.js";
import { BYTES_PER_SECOND, silence, speak } from "../testing/spoken-audio.js";

const SENTENCES = [
  "please send me the pricing proposal by friday",
  "can you send the contract to our legal team",
  "our budget is approved for this year",
  "we need to talk about the budget for next quarter",
];
const GAP_SECONDS = 1.5;

/** Byte offset just after the last sample louder than a whisper: where the voice stops. */
function speechEnd(pcm: Buffer): number {
  for (let offset = pcm.length - 2; offset >= 0; offset -= 2) {
    if (Math.abs(pcm.readInt16LE(offset)) > 300) return offset + 2;
  }
  return 0;
}

async function realTimeFactor(audio: Buffer): Promise<void> {
  const started = performance.now();
  const exit = await new Promise<RecognizerExit>((resolve) => {
    const recognizer = new RecognizerProcess(DEFAULT_RECOGNIZER_PATH, { onHypothesis() {}, onExit: resolve });
    recognizer.write(audio);
    recognizer.endAudio();
  });
  const wallSeconds = (performance.now() - started) / 1000;
  if (!exit.ok || !exit.stats) throw new Error(exit.ok ? "the recogniser reported no figures" : exit.reason);
  const { audioSeconds, cpuSeconds } = exit.stats;
  console.log(`recogniser: ${audioSeconds.toFixed(1)} s of speech decoded in ${cpuSeconds.toFixed(2)} s of CPU`);
  console.log(`  real-time factor (decoding CPU / audio):        ${(cpuSeconds / audioSeconds).toFixed(3)}`);
  console.log(`  real-time factor (wall, with model load ~0.5 s): ${(wallSeconds / audioSeconds).toFixed(3)}`);
}

async function finalResultDelays(audio: Buffer, sentenceEnds: number[]): Promise<void> {
  const server = await startSpeechServer();
  try {
    const session = await server.requestSession({ languageCode: "en-US" });
    const client = await SpeechClient.connect(session.body.websocketUrl);
    // Chunk k is sent when the microphone would have delivered it; a sentence has been
    // spoken once the chunk holding its last voiced sample is sent.
    const sentAt: number[] = [];
    const started = performance.now();
    for (let offset = 0, k = 0; offset < audio.length; offset += CHUNK_BYTES, k++) {
      const due = started + k * 250;
      await new Promise((resolve) => setTimeout(resolve, Math.max(0, due - performance.now())));
      sentAt.push(performance.now());
      await client.sendAudio(audio.subarray(offset, offset + CHUNK_BYTES));
    }
    client.endAudio();
    await client.closed;

    const finals = client.received.filter(
      (message) => message.kind === "transcript" && !message.event.Transcript.Results[0]!.IsPartial,
    );
    const delays = sentenceEnds.map((end, index) => {
      const spokenAt = sentAt[Math.floor((end - 1) / CHUNK_BYTES)]!;
      const final = finals[index];
      return final ? final.at - spokenAt : Number.NaN;
    });
    console.log(`final result after the end of a sentence, over the WebSocket at microphone pace:`);
    finals.forEach((message, index) => {
      const text = message.kind === "transcript" ? message.event.Transcript.Results[0]!.Alternatives[0]!.Transcript : "";
      console.log(`  ${delays[index]!.toFixed(0).padStart(5)} ms  "${text}"`);
    });
    const sorted = delays.filter(Number.isFinite).sort((a, b) => a - b);
    console.log(`  median ${sorted[Math.floor(sorted.length / 2)]!.toFixed(0)} ms, worst ${sorted.at(-1)!.toFixed(0)} ms, ${finals.length}/${SENTENCES.length} sentences`);
  } finally {
    await server.close();
  }
}

const pieces: Buffer[] = [silence(1)];
const sentenceEnds: number[] = [];
let length = BYTES_PER_SECOND;
for (const sentence of SENTENCES) {
  const pcm = await speak(sentence);
  sentenceEnds.push(length + speechEnd(pcm));
  pieces.push(pcm, silence(GAP_SECONDS));
  length += pcm.length + silence(GAP_SECONDS).length;
}
const audio = Buffer.concat(pieces);
await realTimeFactor(audio);
await finalResultDelays(audio, sentenceEnds);
