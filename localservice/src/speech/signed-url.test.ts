import { describe, expect, it } from "vitest";
import { signStreamUrl, verifyStreamUrl } from "./signed-url.js";

const SECRET = "secret-for-tests";
const NOW = 1_800_000_000;

function issued(params: Record<string, string> = { "language-code": "en-US", "sample-rate": "16000" }): URL {
  return new URL(signStreamUrl({ origin: "ws://127.0.0.1:9", path: "/speech/stream", params, secret: SECRET, expiresAtSeconds: NOW + 300 }));
}

function target(url: URL): string {
  return url.pathname + url.search;
}

describe("streaming URL signature", () => {
  it("admits the URL as issued, with its parameters but without signature and expiry", () => {
    const check = verifyStreamUrl(target(issued()), SECRET, NOW);
    expect(check).toEqual({ ok: true, params: { "language-code": "en-US", "sample-rate": "16000" } });
  });

  it("admits the URL until its expiry second and refuses it after", () => {
    expect(verifyStreamUrl(target(issued()), SECRET, NOW + 300).ok).toBe(true);
    expect(verifyStreamUrl(target(issued()), SECRET, NOW + 301)).toEqual({
      ok: false,
      reason: "The streaming URL has expired; request a new transcription session",
    });
  });

  it("does not depend on the order of the query parameters", () => {
    const url = issued();
    const reordered = [...url.searchParams].reverse();
    const shuffled = `${url.pathname}?${new URLSearchParams(reordered)}`;
    expect(verifyStreamUrl(shuffled, SECRET, NOW).ok).toBe(true);
  });

  it("keeps text that needs percent-encoding intact", () => {
    const url = issued({ note: "a b&c=d/é" });
    expect(verifyStreamUrl(target(url), SECRET, NOW)).toEqual({ ok: true, params: { note: "a b&c=d/é" } });
  });

  const tampering: [string, (url: URL) => void, string][] = [
    ["no signature", (url) => url.searchParams.delete("signature"), "is not signed"],
    ["a changed parameter", (url) => url.searchParams.set("language-code", "es-ES"), "signature does not match"],
    ["an added parameter", (url) => url.searchParams.set("test-stall-after", "0"), "signature does not match"],
    ["a removed parameter", (url) => url.searchParams.delete("sample-rate"), "signature does not match"],
    ["a later expiry", (url) => url.searchParams.set("expires", String(NOW + 9999)), "signature does not match"],
    ["another path", (url) => (url.pathname = "/speech/other"), "signature does not match"],
    ["a forged signature", (url) => url.searchParams.set("signature", "AAAA"), "signature does not match"],
    ["a repeated parameter", (url) => url.searchParams.append("language-code", "es-ES"), 'repeats the parameter "language-code"'],
    ["a second signature", (url) => url.searchParams.append("signature", "x"), 'repeats the parameter "signature"'],
  ];
  it.each(tampering)("refuses a URL with %s", (_name, tamper, reason) => {
    const url = issued();
    tamper(url);
    const check = verifyStreamUrl(target(url), SECRET, NOW);
    expect(check.ok).toBe(false);
    expect(check.ok ? "" : check.reason).toContain(reason);
  });

  it("refuses a URL signed with another secret", () => {
    expect(verifyStreamUrl(target(issued()), "another-secret", NOW).ok).toBe(false);
  });
});
