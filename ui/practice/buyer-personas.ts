// The AI buyer's identity and behaviour per scenario and difficulty, as the buyer prompt and the
// speaker labels use them. The screens show their own scenario names (scenario-catalog.ts).
import type { Difficulty, ScenarioType } from "../api/training";

export const SCENARIO_TYPES: readonly ScenarioType[] = ["skeptical", "technical", "budget", "executive", "comparison", "custom"];
export const DIFFICULTIES: readonly Difficulty[] = ["easy", "medium", "hard"];

export interface BuyerPersonaText {
  name: string;
  personality: string;
}

export const BUYER_PERSONAS: Record<ScenarioType, BuyerPersonaText> = {
  skeptical: {
    name: "Skeptical Buyer",
    personality: "You are skeptical and need concrete proof for every claim. Ask for case studies, data, and references. Challenge assumptions.",
  },
  technical: {
    name: "Technical Buyer",
    personality: "You are a technical decision-maker. Ask deep technical questions about architecture, security, integrations, and scalability.",
  },
  budget: {
    name: "Budget-Focused Buyer",
    personality: "You are very cost-conscious. Challenge pricing, ask about ROI, compare to cheaper alternatives, and push for discounts.",
  },
  executive: {
    name: "Busy Executive",
    personality: "You are a C-level executive with little time. Want the bottom line quickly. Interrupt if things get too detailed.",
  },
  comparison: {
    name: "Comparison Shopper",
    personality: "You are actively evaluating multiple vendors. Constantly compare to competitors. Ask what makes this solution different.",
  },
  custom: {
    name: "Custom Scenario",
    personality: "You are a potential buyer evaluating this solution.",
  },
};

export const DIFFICULTY_TEXTS: Record<Difficulty, string> = {
  easy: "Be relatively easy to convince. Show genuine interest and ask helpful questions. Give positive signals.",
  medium: "Be moderately challenging. Raise some objections but be open to good responses. Mix skepticism with interest.",
  hard: "Be very challenging. Raise multiple objections, be hard to impress, and require excellent responses to show any buying signals.",
};

export function isScenarioType(value: unknown): value is ScenarioType {
  return typeof value === "string" && (SCENARIO_TYPES as readonly string[]).includes(value);
}

export function isDifficulty(value: unknown): value is Difficulty {
  return typeof value === "string" && (DIFFICULTIES as readonly string[]).includes(value);
}
