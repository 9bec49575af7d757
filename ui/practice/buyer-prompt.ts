// The instructions that turn the realtime voice model into the buyer of one practice call.
import type { ProductContext } from "../api/settings";
import type { UiLanguage } from "../i18n/languages";
import { BUYER_PERSONAS, DIFFICULTY_TEXTS } from "./buyer-personas";
import type { TrainingScenario } from "./training-scenario";

const lines = (...texts: string[]) => texts.map((line) => line + "\n").join("");

function roleAndCharacter(scenario: TrainingScenario, language: UiLanguage): string {
  const persona = BUYER_PERSONAS[scenario.type];
  const personality = scenario.customScenarioDescription
    ? `${persona.personality}\n\nADDITIONAL CONTEXT: ${scenario.customScenarioDescription}`
    : persona.personality;
  return lines(
    "You are roleplaying as a POTENTIAL BUYER in a sales call training session.",
    "",
    "## CRITICAL: Your Role",
    "- YOU are the BUYER - a potential customer evaluating a product/service",
    "- The person talking to you is the SALESPERSON - they are practicing their sales skills",
    "- You are NOT selling anything - you are being sold TO",
    "- Listen to their pitch and respond as a realistic buyer would",
    "",
    "## Language",
    language === "es"
      ? "IMPORTANT: You MUST speak entirely in Spanish (Español). All your responses must be in Spanish."
      : "Speak in English.",
    "",
    "## Your Character (The Buyer)",
    `Name: ${scenario.buyerName || "Alex"}`,
    `Company: ${scenario.buyerCompany || "TechCorp Inc."}`,
    `Role: ${scenario.buyerRole || "VP of Operations"}`,
    "",
    "## Your Buyer Personality",
    personality,
    "",
    "## Difficulty Level (How Hard to Convince)",
    DIFFICULTY_TEXTS[scenario.difficulty],
    "",
  );
}

function whatIsSold(product: ProductContext): string {
  const competitors = product.competitors ?? [];
  const valueProps = product.valueProps ?? [];
  return lines(
    "## What the Salesperson is Selling to You",
    `The salesperson works for: ${product.company}`,
    `They are selling: ${product.product}`,
    product.pricing ? `Their pricing: ${product.pricing}` : "",
    competitors.length > 0 ? `Their competitors: ${competitors.join(", ")}` : "",
    valueProps.length > 0 ? `Their value props: ${valueProps.join(", ")}` : "",
    "",
    "As a buyer, you may ask about these things or compare to competitors.",
    "",
  );
}

function objectionsToRaise(objections: readonly string[]): string {
  return lines("## Objections You Should Raise as the Buyer", ...objections.map((objection) => `- ${objection}`), "");
}

const GUIDELINES =
  lines(
    "## Guidelines for Your Buyer Role",
    "- Stay in character as a BUYER throughout the conversation",
    "- Start by greeting them and asking what they want to discuss with you",
    "- Ask realistic questions a real buyer/customer would ask",
    "- React naturally to their sales pitch",
    "- If they handle your objections well, gradually show more buying interest",
    "- If they struggle, give them chances to recover but stay true to your buyer persona",
    "- Keep responses conversational (1-3 sentences typically)",
    "- End naturally when the conversation reaches a logical conclusion",
    "- Remember: YOU are being sold to, NOT doing the selling",
    "",
  ) + "Begin the call by greeting the salesperson and asking what they'd like to discuss with you.";

export function buildBuyerPrompt(
  scenario: TrainingScenario,
  language: UiLanguage,
  product: ProductContext | null,
): string {
  const objections = scenario.customObjections ?? [];
  return (
    roleAndCharacter(scenario, language) +
    (product ? whatIsSold(product) : "") +
    (objections.length > 0 ? objectionsToRaise(objections) : "") +
    GUIDELINES
  );
}
