// The floor window for the call CPU bench: bare-window/replay-window.c started on the rig's
// display, fed recorded stretches of a call one at a time over its stdin.

import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { createInterface } from "node:readline";
import { stop } from "../rig/processes.ts";
import { processNamed } from "./process-stats.ts";

export interface FloorWindow {
  /** The window's own process and its web process, once the page has loaded. */
  pids: { ui: number; web: number | undefined };
  /** Replays the stretch file with its original timing; resolves once it has played. */
  play(stretchFile: string): Promise<{ events: number; ms: number }>;
  /** How many transcript lines the page holds. */
  lines(): Promise<number>;
  close(): Promise<void>;
}

const LOAD_TIMEOUT_MS = 30_000;

export async function startFloorWindow(program: string, env: Record<string, string>): Promise<FloorWindow> {
  const child: ChildProcessWithoutNullStreams = spawn(program, [], { env, stdio: ["pipe", "pipe", "pipe"] });
  let errors = "";
  child.stderr.setEncoding("utf8").on("data", (chunk: string) => (errors += chunk));
  // Each awaited report is matched by the first line of its shape that comes after the command.
  const waiting: { pattern: RegExp; resolve: (line: string) => void }[] = [];
  createInterface({ input: child.stdout }).on("line", (line) => {
    const index = waiting.findIndex((waiter) => waiter.pattern.test(line));
    if (index >= 0) waiting.splice(index, 1)[0].resolve(line);
  });
  const next = (pattern: RegExp, what: string, timeoutMs: number) =>
    new Promise<string>((resolve, reject) => {
      const waiter = { pattern, resolve: (line: string) => (clearTimeout(timer), resolve(line)) };
      const timer = setTimeout(() => {
        waiting.splice(waiting.indexOf(waiter), 1);
        reject(new Error(`The floor window did not report ${what} within ${timeoutMs} ms: ${errors.trim() || "no output"}`));
      }, timeoutMs);
      waiting.push(waiter);
    });
  const close = async () => {
    child.stdin.end();
    await stop(child.pid);
  };
  try {
    await next(/^Page load finished$/, "its page loaded", LOAD_TIMEOUT_MS);
    const ui = child.pid!;
    return {
      pids: { ui, web: processNamed(ui, "WebKitWebProces") },
      async play(stretchFile) {
        const played = next(/^Played \d+ events in \d+ ms$/, "the stretch played", 10 * 60_000);
        child.stdin.write(`play ${stretchFile}\n`);
        const [events, ms] = (await played).match(/\d+/g)!.map(Number);
        return { events, ms };
      },
      async lines() {
        const counted = next(/^Lines \d+$/, "its line count", 10_000);
        child.stdin.write("lines\n");
        return Number((await counted).split(" ")[1]);
      },
      close,
    };
  } catch (error) {
    await close();
    throw error;
  }
}
