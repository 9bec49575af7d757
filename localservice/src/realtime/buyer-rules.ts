// The local voice model's buyer: who it plays and what it says, chosen by fixed rules from
// the instructions the app sends in "session.update", so tests and demos are repeatable.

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

// What each buyer asks when the salesperson has said nothing that calls for a topic answer.
const QUESTIONS: Record<BuyerLanguage, Record<BuyerStyle, string[]>> = {
  en: {
    skeptical: ["Do you have a case study that proves that?", "Which customers like us can I call as a reference?"],
    technical: ["How does it integrate with our current systems?", "How do you handle security and data access?"],
    budget: ["What does it cost per year?", "What return on investment should we expect?"],
    executive: ["Give me the bottom line.", "What does this change for my team this quarter?"],
    comparison: ["What makes you different from the other vendors we are looking at?", "Why should we pick you over a competitor?"],
    custom: ["Can you tell me more about how it works?", "What would the next steps look like?"],
  },
  es: {
    skeptical: ["¿Tiene un caso de éxito que lo demuestre?", "¿Qué clientes como nosotros puedo llamar como referencia?"],
    technical: ["¿Cómo se integra con nuestros sistemas actuales?", "¿Cómo gestionan la seguridad y el acceso a los datos?"],
    budget: ["¿Cuánto cuesta al año?", "¿Qué retorno de la inversión podemos esperar?"],
    executive: ["Vaya al grano, por favor.", "¿Qué cambia esto para mi equipo este trimestre?"],
    comparison: ["¿Qué los diferencia de los otros proveedores que estamos viendo?", "¿Por qué elegirlos a ustedes y no a la competencia?"],
    custom: ["¿Puede contarme más sobre cómo funciona?", "¿Cuáles serían los siguientes pasos?"],
  },
};

// Topics the salesperson may raise, answered in the buyer's voice whatever the buyer's type.
const TOPICS: { words: RegExp; en: string; es: string }[] = [
  { words: /\b(price|pricing|cost|costs|budget|precio|coste|costo|presupuesto)\b/i, en: "That sounds expensive. Can you do better on the price?", es: "Eso suena caro. ¿Pueden mejorar el precio?" },
  { words: /\b(demo|trial|pilot|prueba|piloto)\b/i, en: "A pilot could work. How long would it take to set up?", es: "Un piloto podría funcionar. ¿Cuánto tardaría en ponerse en marcha?" },
  { words: /\b(thank|thanks|bye|goodbye|gracias|adiós)\b/i, en: "Thanks for your time. Send me a summary and we will talk again.", es: "Gracias por su tiempo. Envíeme un resumen y volvemos a hablar." },
];

const CONVINCED: Record<BuyerLanguage, string> = {
  en: "That is helpful. I am interested, what would the next steps be?",
  es: "Eso me ayuda. Me interesa, ¿cuáles serían los siguientes pasos?",
};

/**
 * The buyer's reply to the salesperson's `turn`-th utterance (0 for the first): objections
 * come first in order, then a topic the salesperson raised, then the buyer's own questions;
 * an easy buyer warms up sooner than a hard one.
 */
export function reply(buyer: BuyerProfile, said: string, turn: number): string {
  if (turn < buyer.objections.length) {
    const objection = buyer.objections[turn];
    return buyer.language === "es" ? `Una preocupación que tengo: ${objection}` : `One concern I have: ${objection}`;
  }
  const topic = TOPICS.find((t) => t.words.test(said));
  if (topic) return topic[buyer.language];
  const warmAfter = { easy: 1, medium: 3, hard: 6 }[buyer.difficulty];
  if (turn >= warmAfter + buyer.objections.length) return CONVINCED[buyer.language];
  const questions = QUESTIONS[buyer.language][buyer.style];
  return questions[(turn - buyer.objections.length) % questions.length];
}
