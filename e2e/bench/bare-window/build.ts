// Builds the bare GTK + WebKitGTK window the benches measure the app against.
import { execFileSync } from "node:child_process";
import { join } from "node:path";

/** Compiles bare-window.c to `output` and returns that path. */
export function buildBareWindow(output: string): string {
  const flags = execFileSync("pkg-config", ["--cflags", "--libs", "gtk+-3.0", "webkit2gtk-4.1"], { encoding: "utf8" }).trim().split(/\s+/);
  execFileSync("cc", ["-O2", "-o", output, join(import.meta.dirname, "bare-window.c"), ...flags]);
  return output;
}

/** Compiles replay-window.c (the bare window fed recorded host events) to `output` and returns that path. */
export function buildReplayWindow(output: string): string {
  const flags = execFileSync("pkg-config", ["--cflags", "--libs", "gtk+-3.0", "webkit2gtk-4.1"], { encoding: "utf8" }).trim().split(/\s+/);
  execFileSync("cc", ["-O2", "-Wall", "-Wextra", "-o", output, join(import.meta.dirname, "replay-window.c"), ...flags]);
  return output;
}
