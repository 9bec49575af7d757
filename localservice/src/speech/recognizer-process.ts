// One running recogniser helper: PCM in on stdin, hypotheses out as JSON lines on stdout.
// Each streaming connection gets its own, so a connection's audio and utterance count
// never mix with another's and a crash ends only that connection.

import { type ChildProcessWithoutNullStreams, spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

export interface RecognizedWord {
  text: string;
  start: number; // seconds from the start of the audio stream
  end: number;
  confidence?: number; // 0..1, only on final hypotheses
}

export interface Hypothesis {
  type: "partial" | "final";
  utterance: number; // partials and the final of one utterance share it
  text: string;
  start: number;
  end: number;
  words: RecognizedWord[];
}

export interface RecognizerStats {
  audioSeconds: number;
  cpuSeconds: number;
}

export type RecognizerExit = { ok: true; stats?: RecognizerStats } | { ok: false; reason: string };

export interface RecognizerHandlers {
  onHypothesis(hypothesis: Hypothesis): void;
  /** Called once, after every hypothesis the helper wrote has been delivered. */
  onExit(exit: RecognizerExit): void;
}

/** Where `make speech-build` puts the helper, found from this file so any working directory serves. */
export const DEFAULT_RECOGNIZER_PATH = fileURLToPath(
  new URL("../../../build/localservice/zub-recognizer", import.meta.url),
);

/** Names another recogniser helper, e.g. one built elsewhere or a stand-in for a test. */
export const RECOGNIZER_PATH_ENV = "ZUB_SPEECH_RECOGNIZER";

export function recognizerPathFromEnvironment(env: NodeJS.ProcessEnv = process.env): string {
  return env[RECOGNIZER_PATH_ENV] || DEFAULT_RECOGNIZER_PATH;
}

const BUILD_HINT = "run `make speech-build` to build it";
export const RECOGNIZER_MISSING = `The speech recogniser is not built; ${BUILD_HINT}`;

export class RecognizerProcess {
  private readonly child: ChildProcessWithoutNullStreams;
  private stderrTail = "";
  private reportedError: string | undefined;
  private spawnError: Error | undefined;
  private stopped = false;
  private stats: RecognizerStats | undefined;

  constructor(executable: string, private readonly handlers: RecognizerHandlers) {
    this.child = spawn(executable, [], { stdio: ["pipe", "pipe", "pipe"] });
    this.child.on("error", (error) => {
      this.spawnError = error;
    });
    // A helper that died leaves writes to fail with EPIPE; its exit reports the failure.
    this.child.stdin.on("error", () => {});
    this.child.stderr.setEncoding("utf8");
    this.child.stderr.on("data", (text: string) => {
      this.stderrTail = (this.stderrTail + text).slice(-2000);
    });
    createInterface({ input: this.child.stdout }).on("line", (line) => this.readLine(line));
    this.child.on("close", (code, signal) => this.finish(code, signal));
  }

  /** Returns false when the helper is behind; wait for `onDrain` before writing more. */
  write(pcm: Uint8Array): boolean {
    if (!this.child.stdin.writable) return true;
    return this.child.stdin.write(pcm);
  }

  onDrain(callback: () => void): void {
    this.child.stdin.once("drain", callback);
  }

  /** No more audio: the helper closes the open utterance, reports it, and exits. */
  endAudio(): void {
    this.child.stdin.end();
  }

  /** Ends the helper at once; its remaining results are not wanted. */
  stop(): void {
    this.stopped = true;
    if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill("SIGTERM");
  }

  private readLine(line: string): void {
    let message: Record<string, unknown>;
    try {
      message = JSON.parse(line) as Record<string, unknown>;
    } catch {
      return; // not ours to interpret; the helper writes only JSON lines
    }
    switch (message.type) {
      case "partial":
      case "final":
        if (!this.stopped) this.handlers.onHypothesis(message as unknown as Hypothesis);
        break;
      case "end":
        this.stats = { audioSeconds: Number(message.audioSeconds), cpuSeconds: Number(message.cpuSeconds) };
        break;
      case "error":
        this.reportedError = String(message.message);
        break;
    }
  }

  private finish(code: number | null, signal: NodeJS.Signals | null): void {
    if (this.stopped) return;
    if (this.spawnError) {
      const missing = (this.spawnError as NodeJS.ErrnoException).code === "ENOENT";
      const reason = missing ? RECOGNIZER_MISSING : `The speech recogniser could not start: ${this.spawnError.message}`;
      this.handlers.onExit({ ok: false, reason });
    } else if (code === 0) {
      this.handlers.onExit({ ok: true, stats: this.stats });
    } else {
      const detail = this.reportedError ?? (this.stderrTail.trim() || `exit ${code ?? signal}`);
      this.handlers.onExit({ ok: false, reason: `The speech recogniser stopped unexpectedly: ${detail}` });
    }
  }
}
