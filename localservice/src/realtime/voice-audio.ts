// Audio for the local voice model: flite speech, rate conversion, and Opus in RTP packets.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import OpusScript from "opusscript";

export const OPUS_RATE = 48_000;
export const OPUS_FRAME = 960; // 20 ms at 48 kHz

export type SpeechLanguage = "en" | "es";

// English with flite's "slt" voice (the recogniser hears it word for word); Spanish with
// espeak-ng's Spanish voice, as flite has none.
const VOICES: Record<SpeechLanguage, (text: string, file: string) => [string, string[]]> = {
  en: (text, file) => ["flite", ["-voice", "slt", "-t", text, "-o", file]],
  es: (text, file) => ["espeak-ng", ["-v", "es", "-w", file, text]],
};

/** Speaks `text` in `language`; 16 kHz mono samples. */
export async function synthesize(text: string, language: SpeechLanguage = "en"): Promise<Int16Array> {
  const dir = await mkdtemp(join(tmpdir(), "zub-voice-"));
  try {
    const file = join(dir, "speech.wav");
    const [program, args] = VOICES[language](text, file);
    await new Promise<void>((resolve, reject) => execFile(program, args, (error) => (error ? reject(error) : resolve())));
    const wav = await readFile(file);
    return resample(wavSamples(wav), wavRate(wav), 16_000);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

/** The sample rate in a WAV file's "fmt " chunk (16 kHz when it has none). */
export function wavRate(wav: Buffer): number {
  let offset = 12;
  while (offset + 8 <= wav.length) {
    const id = wav.toString("ascii", offset, offset + 4);
    const size = wav.readUInt32LE(offset + 4);
    if (id === "fmt " && offset + 16 <= wav.length) return wav.readUInt32LE(offset + 12);
    offset += 8 + size + (size % 2);
  }
  return 16_000;
}

/** The samples of a 16-bit PCM WAV file. */
export function wavSamples(wav: Buffer): Int16Array {
  let offset = 12;
  while (offset + 8 <= wav.length) {
    const id = wav.toString("ascii", offset, offset + 4);
    const size = wav.readUInt32LE(offset + 4);
    if (id === "data") {
      const data = wav.subarray(offset + 8, Math.min(wav.length, offset + 8 + size));
      return new Int16Array(data.buffer.slice(data.byteOffset, data.byteOffset + (data.length & ~1)));
    }
    offset += 8 + size + (size & 1);
  }
  throw new Error("The WAV file has no data chunk.");
}

/** Linear-interpolating rate conversion; speech-quality is all the stand-in needs. */
export function resample(samples: Int16Array, from: number, to: number): Int16Array {
  if (from === to) return samples;
  const out = new Int16Array(Math.floor((samples.length * to) / from));
  const step = from / to;
  for (let i = 0; i < out.length; i++) {
    const at = i * step;
    const j = Math.floor(at);
    const a = samples[j] ?? 0;
    const b = samples[j + 1] ?? a;
    out[i] = Math.round(a + (b - a) * (at - j));
  }
  return out;
}

/** 48 kHz down to 16 kHz by averaging each group of three samples. */
export function downsample48to16(samples: Int16Array): Int16Array {
  const out = new Int16Array(Math.floor(samples.length / 3));
  for (let i = 0; i < out.length; i++) out[i] = Math.round((samples[3 * i] + samples[3 * i + 1] + samples[3 * i + 2]) / 3);
  return out;
}

export class OpusCodec {
  private readonly opus = new OpusScript(OPUS_RATE, 1, OpusScript.Application.VOIP);

  /** One 20 ms frame of 48 kHz mono in, one Opus packet out. */
  encode(frame: Int16Array): Buffer {
    return this.opus.encode(Buffer.from(frame.buffer, frame.byteOffset, frame.byteLength), OPUS_FRAME);
  }

  /** One Opus packet in, 48 kHz mono out. */
  decode(packet: Buffer): Int16Array {
    const pcm = this.opus.decode(packet);
    return new Int16Array(pcm.buffer.slice(pcm.byteOffset, pcm.byteOffset + pcm.byteLength));
  }

  delete(): void {
    this.opus.delete();
  }
}
