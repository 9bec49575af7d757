// Live insights: the newest thing the buyer said that is worth acting on, or null.
import type { ProductContext } from "../domain/product-context.js";
import type { TranscriptLine } from "../domain/transcript.js";
import { type Bilingual, type Language, say } from "./language.js";
import { type SignalKind, findNormalizedSignal } from "./signals.js";
import { isNormalizedQuestion, normalize, quote } from "./text.js";
import { type SpeakerMappingLike, splitSides } from "./transcript-view.js";

export interface InsightInput {
  recentTranscript: TranscriptLine[];
  speakerMappings: SpeakerMappingLike[];
  goals: string[];
  productContext: ProductContext | null;
  language: Language;
}

export interface Insight {
  type: string;
  content: string;
  suggestion: string;
  triggerQuote: string;
  confidence: number;
}

interface InsightRule {
  kinds: SignalKind[];
  type: string;
  content: Bilingual;
  suggestion: Bilingual;
}

// Tried in this order on each line: objections matter most, then competitors, then interest.
const RULES: InsightRule[] = [
  {
    kinds: ["budgetObjection"],
    type: "objection",
    content: { en: "Budget objection: \"{phrase}\"", es: "Objeción de presupuesto: \"{phrase}\"" },
    suggestion: { en: "Acknowledge it and reframe around the cost of doing nothing.", es: "Reconócela y replantea en torno al coste de no hacer nada." },
  },
  {
    kinds: ["hesitation"],
    type: "objection",
    content: { en: "Hesitation: \"{phrase}\"", es: "Duda: \"{phrase}\"" },
    suggestion: { en: "Ask what is behind the hesitation and what would make it an easy yes.", es: "Pregunta qué hay detrás de la duda y qué lo haría un sí fácil." },
  },
  {
    kinds: ["competitor"],
    type: "competitor_mention",
    content: { en: "Competitor mentioned: \"{phrase}\"", es: "Competidor mencionado: \"{phrase}\"" },
    suggestion: { en: "Ask what they like about it, then show where you differ.", es: "Pregunta qué les gusta de esa opción y muestra en qué te diferencias." },
  },
  {
    kinds: ["pricing", "intent", "timeline", "positive"],
    type: "buying_signal",
    content: { en: "Buying signal: \"{phrase}\"", es: "Señal de compra: \"{phrase}\"" },
    suggestion: { en: "Build on the interest and propose a concrete next step.", es: "Aprovecha el interés y propone un siguiente paso concreto." },
  },
  {
    kinds: ["decisionMaker"],
    type: "decision_maker",
    content: { en: "Another decision maker is involved: \"{phrase}\"", es: "Hay otra persona que decide: \"{phrase}\"" },
    suggestion: { en: "Ask who else is involved and offer to bring them into the next call.", es: "Pregunta quién más participa y ofrece incluirle en la próxima llamada." },
  },
  {
    kinds: ["painPoint"],
    type: "pain_point",
    content: { en: "Pain point: \"{phrase}\"", es: "Punto de dolor: \"{phrase}\"" },
    suggestion: { en: "Dig deeper: ask how often it happens and what it costs them.", es: "Profundiza: pregunta con qué frecuencia ocurre y cuánto les cuesta." },
  },
];

const QUESTION: Omit<InsightRule, "kinds"> = {
  type: "question",
  content: { en: "The buyer asked a question", es: "El comprador hizo una pregunta" },
  suggestion: { en: "Answer briefly, then check that it addressed their concern.", es: "Responde brevemente y comprueba que resolviste su duda." },
};

export function detectInsight(input: InsightInput): Insight | null {
  const lines = splitSides(input.recentTranscript, input.speakerMappings).buyer;
  const competitors = (input.productContext?.competitors ?? []).filter((c) => c.trim());
  for (let i = lines.length - 1; i >= 0; i--) {
    const text = lines[i].text;
    const normalized = normalize(text);
    for (const rule of RULES) {
      const found = findNormalizedSignal(normalized, rule.kinds, { competitor: competitors });
      if (!found) continue;
      const matches = RULES.filter((r) => findNormalizedSignal(normalized, r.kinds, { competitor: competitors })).length;
      return {
        type: rule.type,
        content: say(rule.content, input.language, { phrase: found.phrase }),
        suggestion: say(rule.suggestion, input.language),
        triggerQuote: quote(text),
        confidence: Math.min(0.95, Math.round((0.7 + 0.1 * (matches - 1)) * 100) / 100),
      };
    }
    if (isNormalizedQuestion(normalized)) {
      return {
        type: QUESTION.type,
        content: say(QUESTION.content, input.language),
        suggestion: say(QUESTION.suggestion, input.language),
        triggerQuote: quote(text),
        confidence: 0.6,
      };
    }
  }
  return null;
}
