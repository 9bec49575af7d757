// An X display (Xvfb) and a private D-Bus session bus for the app under test.

import { spawn } from "node:child_process";
import { start, stop, type Started } from "./processes.ts";

export interface Display {
  name: string; // ":99"
  close(): Promise<void>;
}

// Xvfb picks a free display number itself and writes it to the pipe we pass it.
export async function startDisplay(width = 1600, height = 1000): Promise<Display> {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  const number = await new Promise<string>((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("Xvfb did not report a display within 10 s")), 10_000);
    xvfb.stdio[3]?.on("data", (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes("\n")) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
    xvfb.once("exit", (code) => reject(new Error(`Xvfb exited (${code}) before it was ready; is xvfb installed?`)));
  });
  return { name: `:${number}`, close: () => stop(xvfb.pid) };
}

export interface SessionBus {
  address: string;
  close(): Promise<void>;
}

// A bus of our own, so single-instance forwarding and the keyring stay inside the test.
export async function startSessionBus(): Promise<SessionBus> {
  const daemon: Started = start("dbus-daemon", ["--session", "--nofork", "--print-address=1", "--nopidfile"]);
  const [line] = await daemon.output.waitFor(/^unix:[^\n]+$/m, 10_000, "the dbus-daemon address");
  return { address: line.trim(), close: () => stop(daemon.child.pid) };
}
