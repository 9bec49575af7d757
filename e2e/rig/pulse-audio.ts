// A private PulseAudio (scripts/pulse-rig) whose default source is the monitor of the null
// sink "mic": what a flow plays into that sink is what the app hears from its microphone.
// A second null sink, "speaker", is the default output; its monitor is not the default
// source, so a capture that records an output's monitor hears nothing and fails the flow.
//
//   const pulse = await startPulseAudio();
//   startRig({ env: pulse.clientEnv });
//   await pulse.microphoneReleased();
//   await pulse.close();
//
// "Laptop speakers": what the speakers play also reaches the microphone, quieter and later,
// as from a real loudspeaker beside a real microphone:
//
//   const unloop = await pulse.loopSpeakersIntoMicrophone();   // -12 dB, 40 ms later
//   await unloop();

import { execFile, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { promisify } from "node:util";
import { repoRoot } from "./app-rig.ts";

const run = promisify(execFile);
const pulseRig = join(repoRoot, "scripts/pulse-rig");

export interface PulseAudio {
  // For every client of this daemon: the app, paplay, pactl.
  clientEnv: Record<string, string>;
  // The capture streams open on the daemon (one line per stream, empty when none).
  sourceOutputs(): Promise<string[]>;
  // Resolves once no capture stream is open; waits on the daemon's change events.
  microphoneReleased(timeoutMs?: number): Promise<void>;
  // Resolves once at least one capture stream is open.
  microphoneOpened(timeoutMs?: number): Promise<void>;
  // Plays the speakers' monitor into the microphone sink too; the returned function undoes it.
  loopSpeakersIntoMicrophone(options?: { gainDb?: number; delayMs?: number }): Promise<() => Promise<void>>;
  close(): Promise<void>;
}

export async function startPulseAudio(): Promise<PulseAudio> {
  const dir = join(mkdtempSync(join(tmpdir(), "zub-e2e-pulse-")), "runtime");
  try {
    await run(pulseRig, ["start", dir]);
  } catch (error) {
    await run(pulseRig, ["stop", dir]).catch(() => undefined);
    rmSync(dirname(dir), { recursive: true, force: true });
    throw new Error(`Could not start the test PulseAudio: ${(error as { stderr?: string }).stderr ?? String(error)}`);
  }
  // The null sink's default latency holds back the first capture callback by up to 2 s.
  const clientEnv = { PULSE_SERVER: `unix:${dir}/pulse/native`, PULSE_LATENCY_MSEC: "20" };
  const pactlEnv = { ...process.env, ...clientEnv };

  const sourceOutputs = async () => {
    const { stdout } = await run("pactl", ["list", "short", "source-outputs"], { env: pactlEnv });
    return stdout.split("\n").filter((line) => line.trim() !== "");
  };

  // Subscribes first, then looks, so a change between the two cannot be missed.
  const waitForStreams = (wanted: (count: number) => boolean, what: string, timeoutMs: number) =>
    new Promise<void>((resolve, reject) => {
      const watcher = spawn("pactl", ["subscribe"], { env: pactlEnv, stdio: ["ignore", "pipe", "ignore"] });
      let settled = false;
      let checking = Promise.resolve();
      const finish = (error?: Error) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        watcher.kill();
        if (error) reject(error);
        else resolve();
      };
      const check = () => {
        checking = checking
          .then(sourceOutputs)
          .then((streams) => {
            if (wanted(streams.length)) finish();
          })
          .catch((error: Error) => finish(error));
      };
      // A change in the moment before the subscription is live is caught by this last look.
      const timer = setTimeout(
        () =>
          void sourceOutputs().then((streams) =>
            finish(wanted(streams.length) ? undefined : new Error(`Timed out after ${timeoutMs} ms waiting for ${what}; open: ${streams.join(" | ")}`)),
          ),
        timeoutMs,
      );
      watcher.stdout.setEncoding("utf8").on("data", (text: string) => {
        if (text.includes("source-output")) check();
      });
      watcher.once("spawn", check);
      watcher.once("error", (error) => finish(error));
    });

  return {
    clientEnv,
    sourceOutputs,
    microphoneReleased: (timeoutMs = 5_000) =>
      waitForStreams((count) => count === 0, "the app to release the microphone", timeoutMs),
    microphoneOpened: (timeoutMs = 10_000) =>
      waitForStreams((count) => count > 0, "the app to open the microphone", timeoutMs),
    loopSpeakersIntoMicrophone: async ({ gainDb = -12, delayMs = 40 } = {}) => {
      const { stdout } = await run(
        "pactl",
        [
          "load-module",
          "module-loopback",
          "source=speaker.monitor",
          "sink=mic",
          `latency_msec=${delayMs}`,
          "source_dont_move=true",
          "sink_dont_move=true",
        ],
        { env: pactlEnv },
      );
      const module = stdout.trim();
      const unload = async () => {
        await run("pactl", ["unload-module", module], { env: pactlEnv });
      };
      try {
        // The loopback's playback stream is the sink input its module owns.
        const { stdout: inputs } = await run("pactl", ["-f", "json", "list", "sink-inputs"], { env: pactlEnv });
        const owned = (JSON.parse(inputs) as { index: number; owner_module: string }[]).find(
          (input) => String(input.owner_module) === module,
        );
        if (!owned) throw new Error(`module-loopback ${module} has no playback stream`);
        await run("pactl", ["set-sink-input-volume", String(owned.index), `${gainDb}dB`], { env: pactlEnv });
      } catch (error) {
        await unload().catch(() => undefined);
        throw error;
      }
      return unload;
    },
    close: async () => {
      await run(pulseRig, ["stop", dir]).catch(() => undefined);
      rmSync(dirname(dir), { recursive: true, force: true });
    },
  };
}
