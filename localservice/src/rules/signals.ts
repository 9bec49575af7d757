// Keyword tables for what people say on sales calls, in English and Spanish. Every rule that
// looks for buying signals, objections and the like reads them from here.
import { firstNormalizedPhrase, normalize } from "./text.js";

export type SignalKind =
  | "pricing"
  | "timeline"
  | "positive"
  | "intent"
  | "budgetObjection"
  | "hesitation"
  | "competitor"
  | "decisionMaker"
  | "painPoint"
  | "nextStep";

export const SIGNAL_PHRASES: Record<SignalKind, readonly string[]> = {
  pricing: ["how much", "pricing", "price", "cost", "costs", "quote", "per month", "per seat", "cuanto cuesta", "precio", "costo", "tarifa"],
  timeline: ["timeline", "when can we start", "how soon", "by next month", "this quarter", "go live", "plazo", "cuando podemos empezar", "este trimestre"],
  positive: ["sounds good", "interested", "love it", "that's great", "makes sense", "impressive", "exactly what", "me gusta", "suena bien", "interesante", "me encanta"],
  intent: ["sign up", "get started", "move forward", "send the contract", "buy", "purchase", "trial", "pilot", "empezar", "contratar", "seguir adelante", "prueba"],
  budgetObjection: ["too expensive", "out of budget", "can't afford", "cannot afford", "over budget", "no budget", "too much", "demasiado caro", "sin presupuesto", "muy caro"],
  hesitation: ["need to think", "not sure", "maybe later", "not a priority", "bad timing", "not ready", "no estoy seguro", "lo tengo que pensar", "mas adelante"],
  competitor: ["competitor", "alternative", "other option", "other vendors", "already use", "currently use", "competencia", "alternativa", "otra opcion"],
  decisionMaker: ["talk to my", "check with", "need approval", "my boss", "my manager", "the board", "cfo", "ceo", "procurement", "decision maker", "mi jefe", "aprobacion", "consultar con"],
  painPoint: ["problem", "struggle", "struggling", "frustrating", "frustrated", "challenge", "waste", "manual", "slow", "pain", "problema", "dificil", "frustrante", "lento"],
  nextStep: ["next step", "next steps", "follow up", "follow-up", "schedule", "send over", "send you", "demo", "proposal", "calendar invite", "siguiente paso", "propuesta", "agendar", "enviar"],
};

export const BUYING_KINDS: readonly SignalKind[] = ["pricing", "timeline", "positive", "intent"];
export const OBJECTION_KINDS: readonly SignalKind[] = ["budgetObjection", "hesitation"];

/** The first kind (in the given order) whose phrases occur in the text, with the phrase found. */
export function findSignal(
  text: string,
  kinds: readonly SignalKind[],
  extra: Partial<Record<SignalKind, readonly string[]>> = {},
): { kind: SignalKind; phrase: string } | undefined {
  return findNormalizedSignal(normalize(text), kinds, extra);
}

/** As findSignal, for text already passed through normalize. */
export function findNormalizedSignal(
  normalized: string,
  kinds: readonly SignalKind[],
  extra: Partial<Record<SignalKind, readonly string[]>> = {},
): { kind: SignalKind; phrase: string } | undefined {
  for (const kind of kinds) {
    const phrase = firstNormalizedPhrase(normalized, SIGNAL_PHRASES[kind]) ?? firstNormalizedPhrase(normalized, extra[kind] ?? []);
    if (phrase) return { kind, phrase };
  }
  return undefined;
}

export function countSignals(texts: readonly string[], kinds: readonly SignalKind[]): number {
  return texts.filter((text) => findSignal(text, kinds)).length;
}

/** Lines with a buying signal and lines with an objection, reading each line once. */
export function countBuyingAndObjections(texts: readonly string[]): { buying: number; objections: number } {
  return countNormalizedBuyingAndObjections(texts.map(normalize));
}

/** As countBuyingAndObjections, for texts already passed through normalize. */
export function countNormalizedBuyingAndObjections(normalized: readonly string[]): { buying: number; objections: number } {
  let buying = 0;
  let objections = 0;
  for (const text of normalized) {
    if (findNormalizedSignal(text, BUYING_KINDS)) buying++;
    if (findNormalizedSignal(text, OBJECTION_KINDS)) objections++;
  }
  return { buying, objections };
}
