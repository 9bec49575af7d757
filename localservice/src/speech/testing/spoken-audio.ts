// Speech for tests: sentences spoken by flite's "slt" voice (16 kHz mono, the format the
// app streams), and silence to put between them.

import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
export const BYTES_PER_SECOND = 16000 * 2;
const spoken = new Map<string, Promise<Buffer>>();

/** 16 kHz 16-bit mono PCM of the sentence; the same text is synthesised once per test file. */
export function speak(text: string): Promise<Buffer> {
  let pcm = spoken.get(text);
  if (pcm === undefined) {
    pcm = synthesise(text);
    spoken.set(text, pcm);
  }
  return pcm;
}

export function silence(seconds: number): Buffer {
  return Buffer.alloc(Math.round(seconds * 16000) * 2);
}

async function synthesise(text: string): Promise<Buffer> {
  const folder = await mkdtemp(join(tmpdir(), "zub-speech-"));
  try {
    const wav = join(folder, "speech.wav");
    await run("flite", ["-voice", "slt", "-t", text, "-o", wav]);
    return pcmOfWav(await readFile(wav));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

/** The samples of a 16 kHz mono 16-bit WAV file. */
export function pcmOfWav(wav: Buffer): Buffer {
  if (wav.toString("ascii", 0, 4) !== "RIFF" || wav.toString("ascii", 8, 12) !== "WAVE") {
    throw new Error("not a WAV file");
  }
  let offset = 12;
  let format: { channels: number; rate: number; bits: number } | undefined;
  while (offset + 8 <= wav.length) {
    const id = wav.toString("ascii", offset, offset + 4);
    const size = wav.readUInt32LE(offset + 4);
    const body = offset + 8;
    if (id === "fmt ") {
      format = { channels: wav.readUInt16LE(body + 2), rate: wav.readUInt32LE(body + 4), bits: wav.readUInt16LE(body + 14) };
    } else if (id === "data") {
      if (!format || format.channels !== 1 || format.rate !== 16000 || format.bits !== 16) {
        throw new Error(`expected 16 kHz 16-bit mono speech, got ${JSON.stringify(format)}`);
      }
      return wav.subarray(body, body + size);
    }
    offset = body + size + (size % 2);
  }
  throw new Error("WAV file without audio data");
}
