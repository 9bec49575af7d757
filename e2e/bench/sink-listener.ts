// Listens to the microphone's sink with a low-latency recorder of its own (parec), so the
// moment a sentence stops sounding is taken from the sink itself rather than from the player,
// whose exit trails the end of playback by a varying few tens of milliseconds.

import { spawn } from "node:child_process";

const RATE = 16000;
// Of 32767: as loud as the quietest speech flite makes. The bench uses the same level on the
// wire, so both ends agree on where a sentence stops.
export const VOICE_LEVEL = 300;

export interface SinkListener {
  // Epoch ms at which the last voiced sample heard so far sounded in the sink.
  lastVoiceAt(): number;
  close(): void;
}

export function listenToSink(clientEnv: Record<string, string>): Promise<SinkListener> {
  const recorder = spawn(
    "parec",
    ["--device=mic.monitor", "--raw", "--format=s16le", `--rate=${RATE}`, "--channels=1", "--latency-msec=10"],
    { env: { ...process.env, ...clientEnv }, stdio: ["ignore", "pipe", "pipe"] },
  );
  let lastVoiceAt = 0;
  let carry: Buffer = Buffer.alloc(0);
  return new Promise((resolve, reject) => {
    recorder.once("error", reject);
    recorder.stdout.on("data", (chunk: Buffer) => {
      const arrived = Date.now();
      const data = carry.length ? Buffer.concat([carry, chunk]) : chunk;
      const whole = data.length - (data.length % 2);
      carry = data.subarray(whole);
      // The newest sample arrived now; an earlier one sounded its distance before.
      for (let offset = whole - 2; offset >= 0; offset -= 2) {
        if (Math.abs(data.readInt16LE(offset)) > VOICE_LEVEL) {
          lastVoiceAt = arrived - ((whole - offset - 2) / 2 / RATE) * 1000;
          break;
        }
      }
      resolve(listener);
    });
    const listener: SinkListener = {
      lastVoiceAt: () => lastVoiceAt,
      close: () => recorder.kill(),
    };
  });
}
