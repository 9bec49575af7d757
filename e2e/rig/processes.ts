// Starting and stopping the rig's helper processes, always by their own pid.

import { spawn, type ChildProcess, type SpawnOptions } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { createServer } from "node:net";

export interface Started {
  child: ChildProcess;
  output: OutputLog;
}

// Everything a process wrote, with a way to wait for a line to appear.
export class OutputLog {
  private text = "";
  private waiters: { pattern: RegExp; resolve: (match: RegExpMatchArray) => void }[] = [];

  append(chunk: string): void {
    this.text += chunk;
    this.waiters = this.waiters.filter((waiter) => {
      const match = this.text.match(waiter.pattern);
      if (match) waiter.resolve(match);
      return !match;
    });
  }

  get all(): string {
    return this.text;
  }

  // Resolves with the first match of `pattern`, rejecting after `timeoutMs`.
  waitFor(pattern: RegExp, timeoutMs: number, what = pattern.source): Promise<RegExpMatchArray> {
    const match = this.text.match(pattern);
    if (match) return Promise.resolve(match);
    return new Promise((resolve, reject) => {
      const waiter = { pattern, resolve: (found: RegExpMatchArray) => (clearTimeout(timer), resolve(found)) };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`Timed out after ${timeoutMs} ms waiting for ${what}`));
      }, timeoutMs);
      this.waiters.push(waiter);
    });
  }
}

export function start(command: string, args: string[], options: SpawnOptions = {}): Started {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options });
  const output = new OutputLog();
  child.stdout?.setEncoding("utf8").on("data", (chunk: string) => output.append(chunk));
  child.stderr?.setEncoding("utf8").on("data", (chunk: string) => output.append(chunk));
  return { child, output };
}

// Ends one process by pid: TERM, then KILL if it has not gone after `graceMs`.
export async function stop(pid: number | undefined, graceMs = 3000): Promise<void> {
  if (!pid || !alive(pid)) return;
  try {
    process.kill(pid, "SIGTERM");
  } catch {
    return;
  }
  const deadline = Date.now() + graceMs;
  while (alive(pid) && Date.now() < deadline) await delay(50);
  if (alive(pid)) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // already gone
    }
  }
}

export function alive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

// Pids of the live direct children of `parent`.
export function childrenOf(parent: number): number[] {
  const children: number[] = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const ppid = readFileSync(`/proc/${entry}/status`, "utf8").match(/^PPid:\s+(\d+)/m)?.[1];
      if (Number(ppid) === parent) children.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return children;
}

// Pids of every live process below `root` (children first, then theirs), not `root` itself.
export function descendantsOf(root: number): number[] {
  const found: number[] = [];
  for (let index = -1; index < found.length; index++) {
    found.push(...childrenOf(index < 0 ? root : found[index]));
  }
  return found;
}

export function exited(child: ChildProcess): Promise<number | null> {
  if (child.exitCode !== null) return Promise.resolve(child.exitCode);
  return new Promise((resolve) => child.once("exit", (code) => resolve(code)));
}

export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

function delay(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
