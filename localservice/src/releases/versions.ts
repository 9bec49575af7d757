// Release versions under Semantic Versioning 2.0.0: "1.2.3", optionally with a leading "v", a
// pre-release part ("1.3.0-beta.1") and build metadata ("+build.7"). The app's updater orders
// versions by the same rule; version-precedence.json holds the cases both sides test.
const NUMBER = "0|[1-9]\\d*";
const PRE_PART = `(?:${NUMBER}|\\d*[A-Za-z-][0-9A-Za-z-]*)`;
const VERSION = new RegExp(
  `^v?(${NUMBER})\\.(${NUMBER})\\.(${NUMBER})(?:-(${PRE_PART}(?:\\.${PRE_PART})*))?(?:\\+[0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*)?$`,
);

interface Parsed {
  numbers: [bigint, bigint, bigint];
  preRelease: string[];
}

function parse(text: string): Parsed | null {
  if (text.length > 256) return null;
  const match = VERSION.exec(text);
  if (!match) return null;
  const numbers = [BigInt(match[1]), BigInt(match[2]), BigInt(match[3])] as [bigint, bigint, bigint];
  // The app's updater keeps each number in 64 bits; a version past that is no version to either side.
  if (numbers.some((n) => n >= 1n << 64n)) return null;
  return { numbers, preRelease: match[4] ? match[4].split(".") : [] };
}

export function isVersion(text: string): boolean {
  return parse(text) !== null;
}

export function isPreRelease(text: string): boolean {
  return (parse(text)?.preRelease.length ?? 0) > 0;
}

/** Negative when a is older than b, positive when newer, 0 when of equal precedence. */
export function compareVersions(a: string, b: string): number {
  const pa = parse(a);
  const pb = parse(b);
  if (!pa || !pb) throw new Error(`Not a version: ${pa ? b : a}`);
  for (let i = 0; i < 3; i++) {
    if (pa.numbers[i] !== pb.numbers[i]) return pa.numbers[i] < pb.numbers[i] ? -1 : 1;
  }
  // A pre-release comes before its release.
  if (pa.preRelease.length === 0 || pb.preRelease.length === 0) {
    return (pa.preRelease.length > 0 ? -1 : 0) + (pb.preRelease.length > 0 ? 1 : 0);
  }
  for (let i = 0; i < Math.min(pa.preRelease.length, pb.preRelease.length); i++) {
    const order = compareIdentifiers(pa.preRelease[i], pb.preRelease[i]);
    if (order !== 0) return order;
  }
  return Math.sign(pa.preRelease.length - pb.preRelease.length);
}

function compareIdentifiers(a: string, b: string): number {
  const aNumeric = /^\d+$/.test(a);
  const bNumeric = /^\d+$/.test(b);
  if (aNumeric && bNumeric) {
    const diff = BigInt(a) - BigInt(b);
    return diff === 0n ? 0 : diff < 0n ? -1 : 1;
  }
  if (aNumeric !== bNumeric) return aNumeric ? -1 : 1; // numbers come before words
  return a === b ? 0 : a < b ? -1 : 1; // ASCII order
}
