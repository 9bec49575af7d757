import { describe, expect, it } from "vitest";
import { buildBuyerPrompt } from "./buyer-prompt";
import type { TrainingScenario } from "./training-scenario";

const PART_A_SKEPTICAL_MEDIUM_EN = `You are roleplaying as a POTENTIAL BUYER in a sales call training session.

## CRITICAL: Your Role
- YOU are the BUYER - a potential customer evaluating a product/service
- The person talking to you is the SALESPERSON - they are practicing their sales skills
- You are NOT selling anything - you are being sold TO
- Listen to their pitch and respond as a realistic buyer would

## Language
Speak in English.

## Your Character (The Buyer)
Name: Alex
Company: TechCorp Inc.
Role: VP of Operations

## Your Buyer Personality
You are skeptical and need concrete proof for every claim. Ask for case studies, data, and references. Challenge assumptions.

## Difficulty Level (How Hard to Convince)
Be moderately challenging. Raise some objections but be open to good responses. Mix skepticism with interest.

`;

const PART_D = `## Guidelines for Your Buyer Role
- Stay in character as a BUYER throughout the conversation
- Start by greeting them and asking what they want to discuss with you
- Ask realistic questions a real buyer/customer would ask
- React naturally to their sales pitch
- If they handle your objections well, gradually show more buying interest
- If they struggle, give them chances to recover but stay true to your buyer persona
- Keep responses conversational (1-3 sentences typically)
- End naturally when the conversation reaches a logical conclusion
- Remember: YOU are being sold to, NOT doing the selling

Begin the call by greeting the salesperson and asking what they'd like to discuss with you.`;

const skeptical: TrainingScenario = { type: "skeptical", difficulty: "medium" };

describe("buildBuyerPrompt", () => {
  it("is the role, character and guidelines alone without product or objections", () => {
    expect(buildBuyerPrompt(skeptical, "en", null)).toBe(PART_A_SKEPTICAL_MEDIUM_EN + PART_D);
  });

  it.each<[string, TrainingScenario, "en" | "es", string[]]>([
    [
      "Spanish demands Spanish",
      skeptical,
      "es",
      ["## Language\nIMPORTANT: You MUST speak entirely in Spanish (Español). All your responses must be in Spanish.\n\n"],
    ],
    [
      "a set buyer identity replaces the defaults",
      { ...skeptical, buyerName: "Dana", buyerCompany: "Acme", buyerRole: "CFO" },
      "en",
      ["Name: Dana\nCompany: Acme\nRole: CFO\n\n"],
    ],
    [
      "a custom description follows the custom personality",
      { type: "custom", difficulty: "hard", customScenarioDescription: "Runs a bakery chain" },
      "en",
      [
        "## Your Buyer Personality\nYou are a potential buyer evaluating this solution.\n\nADDITIONAL CONTEXT: Runs a bakery chain\n\n## Difficulty Level (How Hard to Convince)\nBe very challenging. Raise multiple objections, be hard to impress, and require excellent responses to show any buying signals.\n\n## Guidelines",
      ],
    ],
    [
      "objections are listed in order between the character and the guidelines",
      { ...skeptical, difficulty: "easy", customObjections: ["Too pricey", "We use Excel"] },
      "en",
      [
        "Give positive signals.\n\n## Objections You Should Raise as the Buyer\n- Too pricey\n- We use Excel\n\n## Guidelines",
      ],
    ],
  ])("%s", (_name, scenario, language, fragments) => {
    const prompt = buildBuyerPrompt(scenario, language, null);
    for (const fragment of fragments) expect(prompt).toContain(fragment);
    expect(prompt.endsWith(PART_D)).toBe(true);
  });

  it.each([
    [
      "a full product context",
      { company: "Zub", product: "Call coach", pricing: "$20/seat", competitors: ["Gong", "Chorus"], valueProps: ["Live tips", "Fast"] },
      "## What the Salesperson is Selling to You\nThe salesperson works for: Zub\nThey are selling: Call coach\nTheir pricing: $20/seat\nTheir competitors: Gong, Chorus\nTheir value props: Live tips, Fast\n\nAs a buyer, you may ask about these things or compare to competitors.\n\n",
    ],
    [
      "empty lines stand in for missing pricing, competitors and value props",
      { company: "Zub", product: "Call coach", competitors: [] },
      "## What the Salesperson is Selling to You\nThe salesperson works for: Zub\nThey are selling: Call coach\n\n\n\n\nAs a buyer, you may ask about these things or compare to competitors.\n\n",
    ],
  ])("writes what is sold between the character and the objections: %s", (_name, product, partB) => {
    const prompt = buildBuyerPrompt({ ...skeptical, customObjections: ["Why now?"] }, "en", product);
    expect(prompt).toBe(
      PART_A_SKEPTICAL_MEDIUM_EN + partB + "## Objections You Should Raise as the Buyer\n- Why now?\n\n" + PART_D,
    );
  });
});
