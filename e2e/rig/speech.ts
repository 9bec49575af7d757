// Spoken sentences: flite's "slt" voice (which the recogniser hears word for word), played
// with paplay into the test PulseAudio's microphone sink, or into the speakers (the default
// output, whose monitor is the other side of a call) in another voice for the buyer.
//
//   const voice = createVoice(pulse.clientEnv);
//   const { endedAt } = await voice.say("our budget is approved for this year");
//   const buyer = createVoice(pulse.clientEnv, { sink: "speaker", voice: "kal" });

import { execFile } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
// Samples quieter than this (of 32767) count as silence when the end of the voice is looked for.
const SILENCE_LEVEL = 300;

export interface Spoken {
  startedAt: number; // epoch ms when paplay started
  endedAt: number; // epoch ms when the last voiced sample had been played into the sink
  seconds: number; // length of the voiced audio
}

export interface Voice {
  say(sentence: string): Promise<Spoken>;
  close(): void;
}

export interface VoiceOptions {
  sink?: "mic" | "speaker"; // the null sink played into; "mic" by default
  voice?: string; // a flite voice; "slt" by default
}

export function createVoice(clientEnv: Record<string, string>, options: VoiceOptions = {}): Voice {
  const sink = options.sink ?? "mic";
  const fliteVoice = options.voice ?? "slt";
  const folder = mkdtempSync(join(tmpdir(), "zub-e2e-voice-"));
  const files = new Map<string, Promise<{ path: string; seconds: number }>>();
  let count = 0;

  const synthesise = async (sentence: string) => {
    const path = join(folder, `sentence-${++count}.wav`);
    await run("flite", ["-voice", fliteVoice, "-t", sentence, "-o", path]);
    return trimTrailingSilence(path);
  };

  return {
    async say(sentence) {
      let file = files.get(sentence);
      if (!file) {
        file = synthesise(sentence);
        files.set(sentence, file);
      }
      const { path, seconds } = await file;
      const startedAt = Date.now();
      // paplay drains its stream before it exits, so its exit is when the sink has played it all.
      // It keeps PulseAudio's default buffer: a low latency here lets a busy machine starve the
      // sink and cut gaps into the speech, which the recogniser then mishears.
      // Into the sink by name: the microphone's, or the speakers' (the default output).
      await run("paplay", [`--device=${sink}`, path], { env: { ...process.env, ...clientEnv, PULSE_LATENCY_MSEC: undefined } });
      return { startedAt, endedAt: Date.now(), seconds };
    },
    close() {
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Cuts the WAV file after its last voiced sample, so the end of playback is the end of speech.
function trimTrailingSilence(path: string): { path: string; seconds: number } {
  const wav = readFileSync(path);
  const data = findChunk(wav, "data");
  const format = findChunk(wav, "fmt ");
  const channels = wav.readUInt16LE(format.start + 2);
  const rate = wav.readUInt32LE(format.start + 4);
  const bits = wav.readUInt16LE(format.start + 14);
  if (bits !== 16) throw new Error(`flite wrote ${bits}-bit audio; expected 16-bit`);
  let end = data.start + data.size;
  while (end - 2 >= data.start && Math.abs(wav.readInt16LE(end - 2)) <= SILENCE_LEVEL) end -= 2;
  const size = end - data.start;
  const trimmed = Buffer.concat([wav.subarray(0, data.start), wav.subarray(data.start, end)]);
  trimmed.writeUInt32LE(trimmed.length - 8, 4); // RIFF size
  trimmed.writeUInt32LE(size, data.start - 4); // data size
  writeFileSync(path, trimmed);
  return { path, seconds: size / 2 / channels / rate };
}

function findChunk(wav: Buffer, id: string): { start: number; size: number } {
  if (wav.toString("ascii", 0, 4) !== "RIFF" || wav.toString("ascii", 8, 12) !== "WAVE") {
    throw new Error("flite did not write a WAV file");
  }
  for (let offset = 12; offset + 8 <= wav.length; ) {
    const size = wav.readUInt32LE(offset + 4);
    if (wav.toString("ascii", offset, offset + 4) === id) return { start: offset + 8, size: Math.min(size, wav.length - offset - 8) };
    offset += 8 + size + (size % 2);
  }
  throw new Error(`flite's WAV file has no "${id}" chunk`);
}
