// Command-line parsing for bin/localservice.
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { DEFAULT_PORT, IN_MEMORY, PORT_ENV_VAR } from "./config.js";

export type Command =
  | { kind: "serve"; port: number; dataDir: string; seed: boolean; extraOrigins: string[] }
  | { kind: "publish-release"; dataDir: string; file: string; version: string; target: string; arch: string; notes: string }
  | { kind: "public-key"; dataDir: string }
  | { kind: "help" };

export const USAGE = `Usage:
  localservice [--port N] [--data-dir DIR|:memory:] [--seed] [--allow-origin ORIGIN]...
      Start the local service on 127.0.0.1 (port ${DEFAULT_PORT}, or $${PORT_ENV_VAR}).
  localservice publish-release --file PATH --version X.Y.Z [--target linux] [--arch x86_64] [--notes TEXT] [--data-dir DIR]
      Sign a release file with the development key and offer it at the release endpoint.
  localservice public-key [--data-dir DIR]
      Print the update-signature public key (Base64, for the app's ZUB_UPDATE_PUBKEY setting).`;

/** The data folder when none is given: localservice/data beside the sources (ignored by git). */
export const DEFAULT_DATA_DIR = resolve(fileURLToPath(new URL("../data", import.meta.url)));

const ALL_OPTIONS = new Set(["port", "data-dir", "seed", "allow-origin", "file", "version", "target", "arch", "notes"]);
const TARGETS: Record<string, string> = { linux: "linux", darwin: "darwin", win32: "windows" };
const ARCHES: Record<string, string> = { x64: "x86_64", arm64: "aarch64" };

export function parseArgs(argv: readonly string[], env: NodeJS.ProcessEnv = process.env): Command {
  const args = [...argv];
  const command = args[0] && !args[0].startsWith("-") ? args.shift()! : "serve";
  const flags: Record<string, string[]> = {};
  while (args.length) {
    const arg = args.shift()!;
    if (arg === "--help" || arg === "-h") return { kind: "help" };
    if (!arg.startsWith("--")) throw new Error(`Unexpected argument "${arg}".`);
    const [name, inline] = arg.slice(2).split(/=(.*)/s, 2);
    if (!ALL_OPTIONS.has(name)) throw new Error(`Unknown option --${name}.`);
    const value = name === "seed" ? "true" : (inline ?? args.shift());
    if (value === undefined) throw new Error(`--${name} needs a value.`);
    (flags[name] ??= []).push(value);
  }
  const one = (name: string) => flags[name]?.[flags[name].length - 1];
  const dataDir = one("data-dir") === IN_MEMORY ? IN_MEMORY : resolve(one("data-dir") ?? DEFAULT_DATA_DIR);
  const known = (names: string[]) => {
    const unknown = Object.keys(flags).filter((f) => !names.includes(f));
    if (unknown.length) throw new Error(`Unknown option --${unknown[0]}.`);
  };

  switch (command) {
    case "serve": {
      known(["port", "data-dir", "seed", "allow-origin"]);
      const portText = one("port") ?? env[PORT_ENV_VAR] ?? String(DEFAULT_PORT);
      const port = Number(portText);
      if (!/^\d+$/.test(portText) || port < 0 || port > 65535) throw new Error(`"${portText}" is not a port number (0–65535).`);
      return { kind: "serve", port, dataDir, seed: Boolean(flags.seed), extraOrigins: flags["allow-origin"] ?? [] };
    }
    case "publish-release": {
      known(["file", "version", "target", "arch", "notes", "data-dir"]);
      const file = one("file");
      const version = one("version");
      if (!file || !version) throw new Error("publish-release needs --file and --version.");
      return {
        kind: "publish-release",
        dataDir,
        file: resolve(file),
        version,
        target: one("target") ?? TARGETS[process.platform] ?? process.platform,
        arch: one("arch") ?? ARCHES[process.arch] ?? process.arch,
        notes: one("notes") ?? "",
      };
    }
    case "public-key":
      known(["data-dir"]);
      return { kind: "public-key", dataDir };
    case "help":
      return { kind: "help" };
    default:
      throw new Error(`Unknown command "${command}".`);
  }
}
