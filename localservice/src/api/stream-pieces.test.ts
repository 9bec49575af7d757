import { describe, expect, it } from "vitest";
import { splitIntoPieces } from "./stream-pieces.js";

describe("splitIntoPieces", () => {
  it.each([
    ["plain ASCII", "abcdefghij", 4, ["abcd", "efgh", "ij"]],
    ["empty text", "", 4, []],
  ])("cuts %s every n bytes", (_name, text, size, pieces) => {
    expect(splitIntoPieces(Buffer.from(text), size).map((p) => p.toString())).toEqual(pieces);
  });

  it.each([["— dash"], ["ab ñ"], ["## Overview — 3 calls 🚀"]])("splits the first multi-byte character of %j and loses no byte", (text) => {
    const pieces = splitIntoPieces(Buffer.from(text), 64);
    expect(Buffer.concat(pieces).toString()).toBe(text);
    const decoder = new TextDecoder("utf-8", { fatal: true });
    expect(() => decoder.decode(pieces[0])).toThrow();
  });
});
