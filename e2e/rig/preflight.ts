// Runs once before the flows: every outside program the rig drives must be installed, and the
// app and recogniser built, or the flows would fail one by one with less helpful errors.

import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";
import { appBinary, repoRoot } from "./app-rig.ts";

const programs = ["Xvfb", "dbus-daemon", "WebKitWebDriver", "pulseaudio", "pactl", "paplay", "flite"];
const builds = [
  { path: appBinary, make: "make core-build" },
  { path: join(repoRoot, "build/localservice/zub-recognizer"), make: "make speech-build" },
];

function executable(path: string): boolean {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

export default function preflight(): void {
  const folders = (process.env.PATH ?? "").split(delimiter);
  const missing = programs.filter((program) => !folders.some((folder) => executable(join(folder, program))));
  const unbuilt = builds.filter((build) => !executable(build.path));
  const problems = [
    ...(missing.length ? [`missing programs: ${missing.join(", ")} (run scripts/bootstrap)`] : []),
    ...unbuilt.map((build) => `${build.path} is not built (run ${build.make})`),
  ];
  if (problems.length) throw new Error(`The e2e rig cannot run:\n  ${problems.join("\n  ")}`);
}
