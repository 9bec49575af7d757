import { describe, expect, it } from "vitest";
import { compareVersions, isVersion } from "./versions.js";

describe("compareVersions", () => {
  it.each([
    ["1.0.0", "0.9.9", 1],
    ["0.10.0", "0.9.0", 1],
    ["v1.2.3", "1.2.3", 0],
    ["1.3.0-beta.1", "1.3.0", -1],
    ["1.3.0-beta.2", "1.3.0-beta.10", -1],
    ["1.3.0-alpha", "1.3.0-beta", -1],
    ["1.3.0-beta", "1.3.0-beta.1", -1],
  ])("%s against %s is %i", (a, b, sign) => {
    expect(Math.sign(compareVersions(a, b))).toBe(sign);
    expect(Math.sign(compareVersions(b, a))).toBe(-sign || 0);
  });

  it.each([["1.2"], ["latest"], ["1.2.3.4"], [""]])("%j is not a version", (text) => {
    expect(isVersion(text)).toBe(false);
  });
});
