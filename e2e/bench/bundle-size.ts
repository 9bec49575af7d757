// The size of the UI build the app embeds: the script the page loads first (what the engine
// parses and compiles before the splash can paint) and everything together, raw and gzip.
// Prints figures, asserts nothing.
//
//   npx tsx bench/bundle-size.ts [dist dir]     (the repo's dist/ by default; run `make ui-build` first)

import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { gzipSync } from "node:zlib";
import { recordFigures } from "./figures.ts";

interface Size {
  raw: number;
  gzip: number;
}

function listFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? listFiles(path) : [path];
  });
}

const sizeOf = (path: string): Size => {
  const bytes = readFileSync(path);
  return { raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
};
const add = (a: Size, b: Size): Size => ({ raw: a.raw + b.raw, gzip: a.gzip + b.gzip });
const kb = (bytes: number) => `${(bytes / 1000).toFixed(1)} kB`;

function main() {
  const dist = process.argv[2] ?? join(import.meta.dirname, "../../dist");
  let html: string;
  try {
    html = readFileSync(join(dist, "index.html"), "utf8");
  } catch {
    throw new Error(`no UI build in ${dist}: run \`make ui-build\` first`);
  }
  // The entry script index.html names; the chunks it imports statically load with it.
  const entry = html.match(/<script[^>]*type="module"[^>]*src="\/([^"]+)"/)?.[1];
  if (!entry) throw new Error(`${dist}/index.html names no module script`);
  const files = listFiles(dist);
  const scripts = files.filter((file) => file.endsWith(".js"));
  const firstLoad = [join(dist, entry), ...staticImports(dist, join(dist, entry))];
  const sum = (paths: string[]) => paths.map(sizeOf).reduce(add, { raw: 0, gzip: 0 });

  const first = sum(firstLoad);
  const allScripts = sum(scripts);
  const everything = sum(files);
  console.log(`UI build in ${dist}:`);
  for (const file of files.sort()) {
    const size = sizeOf(file);
    console.log(`  ${relative(dist, file).padEnd(44)} ${kb(size.raw).padStart(10)}  gzip ${kb(size.gzip).padStart(9)}${firstLoad.includes(file) ? "  (first load)" : ""}`);
  }
  console.log(`  ${"script loaded first".padEnd(44)} ${kb(first.raw).padStart(10)}  gzip ${kb(first.gzip).padStart(9)}`);
  console.log(`  ${`all scripts (${scripts.length})`.padEnd(44)} ${kb(allScripts.raw).padStart(10)}  gzip ${kb(allScripts.gzip).padStart(9)}`);
  console.log(`  ${"every file".padEnd(44)} ${kb(everything.raw).padStart(10)}  gzip ${kb(everything.gzip).padStart(9)}`);
  recordFigures("bundle-size", [
    { id: "bundle.raw-kb", value: first.raw / 1000, unit: "kB" },
    { id: "bundle.gzip-kb", value: first.gzip / 1000, unit: "kB" },
  ]);
}

// The chunks a script imports statically (`import … from "./x.js"`), and theirs in turn.
function staticImports(dist: string, script: string, seen = new Set<string>()): string[] {
  const text = readFileSync(script, "utf8");
  for (const match of text.matchAll(/\bimport\s*(?:[\w*{}\s,$]+from\s*)?["']\.\/([^"']+\.js)["']/g)) {
    const path = join(dist, "assets", match[1]);
    if (seen.has(path)) continue;
    seen.add(path);
    staticImports(dist, path, seen);
  }
  return [...seen];
}

try {
  main();
} catch (error) {
  console.error(`bundle size failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
}
