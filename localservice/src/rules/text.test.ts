import { describe, expect, it } from "vitest";
import { normalize, normalizedWords, stemKey, wordCount, words } from "./text.js";

describe("wordCount", () => {
  it.each(["", "  ", "one", " one  two\tthree\n", "a\u00a0b\u3000c", "día de\u2028pago"])("counts %j as splitting on white space does", (text) => {
    expect(wordCount(text)).toBe(text.split(/\s+/).filter(Boolean).length);
  });
});

describe("the ASCII short cuts", () => {
  it.each(["Precio DECISIÓN", "How MUCH does it cost?", "naïve café", "İstanbul", "don't 100% $5"])("read %j as the full Unicode path does", (text) => {
    const full = text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
    expect(normalize(text)).toBe(full);
    expect(normalizedWords(normalize(text))).toEqual(full.match(/[\p{L}\p{N}$%']+/gu) ?? []);
    expect(words(text)).toEqual(normalizedWords(full));
  });
});

describe("stemKey", () => {
  // Equal keys exactly when the words are the same or share their first five letters.
  const sameStem = (a: string, b: string) => a === b || (a.length >= 5 && b.length >= 5 && a.slice(0, 5) === b.slice(0, 5));
  it.each([
    ["budget", "budgets"],
    ["price", "pricing"],
    ["team", "teams"],
    ["team", "team"],
    ["budge", "budget"],
    ["cost", "costs"],
  ])("%s and %s", (a, b) => {
    expect(stemKey(a) === stemKey(b)).toBe(sameStem(a, b));
  });
});
