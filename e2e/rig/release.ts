// A later release of the app built from the current one, for the update flows: the build is
// packed as version A (`package-app`), and B is A's package with the version stamped anew: the
// executable's one copy of its version text and the manifest are rewritten (same length), so no
// second build of the app is needed.
//
//   const release = makeRelease(work);   // release.packageA, release.packageB, release.versionB
//   publishRelease(service, release);    // on the local service, with its signing key

import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, renameSync, writeFileSync } from "node:fs";
import { arch } from "node:os";
import { join } from "node:path";
import { appBinary, repoRoot } from "./app-rig.ts";
import { localServiceBinary, type LocalService } from "./local-service.ts";

export const currentBuild = join(appBinary, "../../../");
const machine = arch() === "x64" ? "x86_64" : arch() === "arm64" ? "aarch64" : arch();

export const versionA = (JSON.parse(readFileSync(join(currentBuild, "manifest.json"), "utf8")) as { version: string }).version;
// A later version of the same length, so the executable's bytes keep their layout.
export const versionB = versionA
  .replace(/^(\d+)\./, (_, major: string) => `${Number(major) + 1}.`)
  .padEnd(versionA.length, "0")
  .slice(0, versionA.length);

export interface Release {
  packageA: string;
  packageB: string;
}

// Packs the current build as A and stamps B from it, both into `work`.
export function makeRelease(work: string): Release {
  const packageA = join(work, "zub-a.tar.gz");
  const packageB = join(work, "zub-b.tar.gz");
  execFileSync(join(repoRoot, "core/config/package-app"), [currentBuild, packageA]);
  stampRelease(packageA, packageB, work);
  return { packageA, packageB };
}

// Publishes B on the service; returns the service's public key, which the app checks B against.
export function publishRelease(service: LocalService, release: Release): string {
  const cli = (args: string[]) => execFileSync(localServiceBinary, [...args, "--data-dir", service.dataDir], { encoding: "utf8" });
  cli(["publish-release", "--file", release.packageB, "--version", versionB, "--target", "linux", "--arch", machine, "--notes", "Faster start"]);
  return cli(["public-key"]).trim();
}

// Installs A into the private home, as a user's first install does.
export function installRelease(release: Release, env: Record<string, string>): void {
  execFileSync(join(repoRoot, "core/config/install-app"), [release.packageA], { env });
}

// The launcher the installed app is started by.
export const installedLauncher = (home: string) => join(home, ".local/bin/zub");

// Unpacks package A, stamps versionB into its executable and manifest, and packs it as B.
function stampRelease(packageA: string, packageB: string, work: string): void {
  const stage = join(work, "stage");
  mkdirSync(stage);
  execFileSync("tar", ["-C", stage, "-xzf", packageA]);
  renameSync(join(stage, versionA), join(stage, versionB));
  const executable = join(stage, versionB, "zub");
  const bytes = readFileSync(executable);
  const from = Buffer.from(`${versionA}\0`);
  const at = bytes.indexOf(from);
  if (at < 0 || bytes.indexOf(from, at + 1) >= 0) throw new Error(`expected one "${versionA}" in the executable`);
  Buffer.from(`${versionB}\0`).copy(bytes, at);
  writeFileSync(executable, bytes);
  writeFileSync(join(stage, versionB, "manifest.json"), JSON.stringify({ version: versionB }));
  execFileSync("tar", ["--format=ustar", "--owner=0", "--group=0", "--numeric-owner", "-C", stage, "-czf", packageB, versionB]);
}
