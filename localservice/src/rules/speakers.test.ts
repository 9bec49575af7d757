import { describe, expect, it } from "vitest";
import { identifySpeakers } from "./speakers.js";

const context = { company: "Zub", product: "Reporting automation" };
const lines = (pairs: Array<[string, string]>) => pairs.map(([speaker, text]) => ({ speaker, text, timestamp: 0 }));

describe("identifySpeakers", () => {
  it.each([
    ["the one naming the product", [["spk_0", "How much does it cost?"], ["spk_1", "Zub reporting starts at 49 dollars"]], "spk_1"],
    ["the one using seller phrases", [["spk_0", "We need a tool"], ["spk_1", "We offer exactly that; our customers love it"]], "spk_1"],
    ["the first speaker on a tie", [["spk_3", "Hello"], ["spk_1", "Hi"]], "spk_3"],
    ["Spanish sellers too", [["spk_0", "¿Cuánto cuesta?"], ["spk_1", "Nuestro producto ofrecemos a buen precio"]], "spk_1"],
  ] as const)("names %s the seller", (_name, pairs, seller) => {
    const { mappings } = identifySpeakers(lines(pairs as unknown as Array<[string, string]>), context);
    expect(mappings.filter((m) => m.role === "seller").map((m) => m.speakerId)).toEqual([seller]);
    expect(mappings.every((m) => m.role === "seller" || m.role === "buyer")).toBe(true);
  });

  it("lists speakers in order of first appearance and is empty without lines", () => {
    expect(identifySpeakers(lines([["b", "x"], ["a", "y"], ["b", "z"]]), null).mappings.map((m) => m.speakerId)).toEqual(["b", "a"]);
    expect(identifySpeakers([], context)).toEqual({ mappings: [] });
  });
});
