// The local voice model's buyer: who it plays, read by fixed rules from the instructions the
// app sends in "session.update", so tests and demos are repeatable. What it says is the
// dialogue engine's (buyer-dialogue.ts).

export type BuyerLanguage = "en" | "es";
export type BuyerStyle = "skeptical" | "technical" | "budget" | "executive" | "comparison" | "custom";
export type BuyerDifficulty = "easy" | "medium" | "hard";

export interface BuyerProfile {
  language: BuyerLanguage;
  name: string;
  company: string;
  style: BuyerStyle;
  difficulty: BuyerDifficulty;
  objections: string[];
}

export const DEFAULT_BUYER: BuyerProfile = {
  language: "en",
  name: "Alex",
  company: "TechCorp Inc.",
  style: "custom",
  difficulty: "medium",
  objections: [],
};

// Recognised by a phrase of the personality paragraph the app writes for each buyer type.
const STYLE_MARKERS: [BuyerStyle, RegExp][] = [
  ["skeptical", /skeptical|concrete proof/i],
  ["technical", /technical decision-maker|architecture/i],
  ["budget", /cost-conscious|pricing/i],
  ["executive", /C-level|bottom line/i],
  ["comparison", /multiple vendors|competitors/i],
];

const DIFFICULTY_MARKERS: [BuyerDifficulty, RegExp][] = [
  ["easy", /relatively easy to convince/i],
  ["hard", /very challenging/i],
  ["medium", /moderately challenging/i],
];

/** Reads the buyer from free-form instructions; anything it cannot find keeps its default. */
export function parseInstructions(instructions: string): BuyerProfile {
  const lines = instructions.split("\n");
  const section = (heading: string): string[] => {
    const start = lines.findIndex((line) => line.trim().toLowerCase() === heading.toLowerCase());
    if (start < 0) return [];
    const body: string[] = [];
    for (const line of lines.slice(start + 1)) {
      if (line.startsWith("## ")) break;
      body.push(line);
    }
    return body;
  };
  const field = (label: string) => lines.find((line) => line.startsWith(`${label}: `))?.slice(label.length + 2).trim();
  const personality = section("## Your Buyer Personality").join(" ");
  const difficulty = section("## Difficulty Level (How Hard to Convince)").join(" ");
  return {
    language: /spanish|español/i.test(section("## Language").join(" ")) ? "es" : "en",
    name: field("Name") || DEFAULT_BUYER.name,
    company: field("Company") || DEFAULT_BUYER.company,
    style: STYLE_MARKERS.find(([, marker]) => marker.test(personality))?.[0] ?? DEFAULT_BUYER.style,
    difficulty: DIFFICULTY_MARKERS.find(([, marker]) => marker.test(difficulty))?.[0] ?? DEFAULT_BUYER.difficulty,
    objections: section("## Objections You Should Raise as the Buyer")
      .filter((line) => line.startsWith("- "))
      .map((line) => line.slice(2).trim())
      .filter(Boolean),
  };
}

export function greeting(buyer: BuyerProfile): string {
  const company = buyer.company.replace(/\.+$/, ""); // "TechCorp Inc." ends the sentence itself
  return buyer.language === "es"
    ? `Hola, soy ${buyer.name} de ${company}. ¿De qué le gustaría hablar conmigo hoy?`
    : `Hi, this is ${buyer.name} from ${company}. What would you like to discuss with me today?`;
}
