// An X display (Xvfb) and a private D-Bus session bus for the app under test.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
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

// A bus of our own, so single-instance forwarding stays inside the test. It starts no services
// on demand: the machine's keyring daemon would otherwise start on it and put up prompts on the
// test's display that nobody answers; with no Secret Service the app keeps its private file.
const BUS_CONFIG = `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;

export async function startSessionBus(): Promise<SessionBus> {
  const configDir = mkdtempSync(join(tmpdir(), "zub-bus-"));
  const config = join(configDir, "session.conf");
  writeFileSync(config, BUS_CONFIG);
  const daemon: Started = start("dbus-daemon", [`--config-file=${config}`, "--nofork", "--print-address=1", "--nopidfile"]);
  const [line] = await daemon.output.waitFor(/^unix:[^\n]+$/m, 10_000, "the dbus-daemon address");
  return {
    address: line.trim(),
    close: async () => {
      await stop(daemon.child.pid);
      rmSync(configDir, { recursive: true, force: true });
    },
  };
}
