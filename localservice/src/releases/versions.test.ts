import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { compareVersions, isPreRelease, isVersion } from "./versions.js";

// The same table the app's updater tests, so the service never offers what the app would refuse.
const shared = JSON.parse(readFileSync(join(import.meta.dirname, "version-precedence.json"), "utf8")) as {
  ordered: { a: string; b: string; order: number }[];
  invalid: string[];
};

describe("compareVersions", () => {
  it.each(shared.ordered)("$a against $b is $order", ({ a, b, order }) => {
    expect(Math.sign(compareVersions(a, b))).toBe(order);
    expect(Math.sign(compareVersions(b, a))).toBe(-order || 0);
  });

  it.each(shared.invalid)("%j is not a version", (text) => {
    expect(isVersion(text)).toBe(false);
  });

  it.each([
    ["0.5.0-beta.1", true],
    ["0.5.0", false],
    ["0.5.0+build-1", false],
  ])("%s is a pre-release: %s", (text, expected) => {
    expect(isPreRelease(text)).toBe(expected);
  });
});
