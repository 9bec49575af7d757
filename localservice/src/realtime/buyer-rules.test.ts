import { describe, expect, it } from "vitest";
import { DEFAULT_BUYER, greeting, parseInstructions, reply, type BuyerProfile } from "./buyer-rules.js";

const prompt = (lines: string[]) => lines.join("\n");

describe("parseInstructions", () => {
  it.each<[string, string, Partial<BuyerProfile>]>([
    ["nothing usable", "Be nice.", DEFAULT_BUYER],
    [
      "a Spanish hard budget buyer with objections",
      prompt([
        "## Language",
        "IMPORTANT: You MUST speak entirely in Spanish (Español). All your responses must be in Spanish.",
        "",
        "Name: Marta",
        "Company: Acme",
        "## Your Buyer Personality",
        "You are very cost-conscious. Challenge pricing.",
        "## Difficulty Level (How Hard to Convince)",
        "Be very challenging. Raise multiple objections.",
        "## Objections You Should Raise as the Buyer",
        "- Too pricey",
        "- No time to switch",
        "",
        "## Guidelines for Your Buyer Role",
        "- Stay in character",
      ]),
      { language: "es", name: "Marta", company: "Acme", style: "budget", difficulty: "hard", objections: ["Too pricey", "No time to switch"] },
    ],
    [
      "an easy technical buyer in English",
      prompt(["## Language", "Speak in English.", "## Your Buyer Personality", "You are a technical decision-maker.", "## Difficulty Level (How Hard to Convince)", "Be relatively easy to convince."]),
      { language: "en", style: "technical", difficulty: "easy", objections: [] },
    ],
  ])("%s", (_name, instructions, expected) => {
    expect(parseInstructions(instructions)).toMatchObject(expected);
  });
});

describe("what the buyer says", () => {
  const es: BuyerProfile = { ...DEFAULT_BUYER, language: "es", style: "budget", objections: ["Es caro"] };
  it.each<[string, BuyerProfile, string, number, string]>([
    ["objections first", es, "hola", 0, "Una preocupación que tengo: Es caro"],
    ["then a topic the salesperson raised", es, "el precio es bajo", 1, "Eso suena caro. ¿Pueden mejorar el precio?"],
    ["then the buyer's own questions", es, "bien", 1, "¿Cuánto cuesta al año?"],
    ["an easy buyer warms up after one turn", { ...DEFAULT_BUYER, difficulty: "easy" }, "ok", 1, "That is helpful. I am interested, what would the next steps be?"],
    ["a hard buyer keeps asking", { ...DEFAULT_BUYER, difficulty: "hard" }, "ok", 1, "What would the next steps look like?"],
  ])("%s", (_name, buyer, said, turn, expected) => {
    expect(reply(buyer, said, turn)).toBe(expected);
  });

  it.each([
    [DEFAULT_BUYER, "Hi, this is Alex from TechCorp Inc. What would you like to discuss with me today?"],
    [{ ...DEFAULT_BUYER, language: "es" as const, name: "Marta", company: "Acme" }, "Hola, soy Marta de Acme. ¿De qué le gustaría hablar conmigo hoy?"],
  ])("greets first (%#)", (buyer, expected) => {
    expect(greeting(buyer)).toBe(expected);
  });
});
