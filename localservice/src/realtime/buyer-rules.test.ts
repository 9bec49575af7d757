import { describe, expect, it } from "vitest";
import { DEFAULT_BUYER, greeting, parseInstructions, type BuyerProfile } from "./buyer-rules.js";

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

describe("the buyer's greeting", () => {
  it.each([
    [DEFAULT_BUYER, "Hi, this is Alex from TechCorp Inc. What would you like to discuss with me today?"],
    [{ ...DEFAULT_BUYER, language: "es" as const, name: "Marta", company: "Acme" }, "Hola, soy Marta de Acme. ¿De qué le gustaría hablar conmigo hoy?"],
  ])("greets first (%#)", (buyer, expected) => {
    expect(greeting(buyer)).toBe(expected);
  });
});

// The app's six scenarios, each with the personality paragraph its buyer prompt carries.
describe("the scenarios map to their personas", () => {
  const personalities: [BuyerProfile["style"], string][] = [
    ["skeptical", "You are skeptical and need concrete proof for every claim. Ask for case studies, data, and references. Challenge assumptions."],
    ["technical", "You are a technical decision-maker. Ask deep technical questions about architecture, security, integrations, and scalability."],
    ["budget", "You are very cost-conscious. Challenge pricing, ask about ROI, compare to cheaper alternatives, and push for discounts."],
    ["executive", "You are a C-level executive with little time. Want the bottom line quickly. Interrupt if things get too detailed."],
    ["comparison", "You are actively evaluating multiple vendors. Constantly compare to competitors. Ask what makes this solution different."],
    ["custom", "You are a potential buyer evaluating this solution.\n\nADDITIONAL CONTEXT: a hospital buying scheduling software"],
  ];
  it.each(personalities)("%s", (style, personality) => {
    expect(parseInstructions(prompt(["## Your Buyer Personality", personality, "", "## Difficulty Level (How Hard to Convince)", "Be moderately challenging."])).style).toBe(style);
  });
});
