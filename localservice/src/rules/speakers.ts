// Speaker roles: the seller is the speaker who talks about the product (its name, the company,
// "our platform"); everyone else is a buyer.
import type { ProductContext } from "../domain/product-context.js";
import type { TranscriptLine } from "../domain/transcript.js";
import { countNormalizedPhrases, keywords, normalize, normalizedWords } from "./text.js";

const SELLER_PHRASES = ["our product", "our platform", "our customers", "we offer", "we help", "let me show", "i can send", "our pricing", "our team can", "nuestro producto", "nuestra plataforma", "ofrecemos", "nuestros clientes"];
const BUYER_PHRASES = ["we currently", "our budget", "how much does", "we need", "can you", "does it", "our team uses", "we are looking", "necesitamos", "cuanto cuesta", "nuestro presupuesto"];

export interface SpeakerRoles {
  mappings: Array<{ speakerId: string; role: "seller" | "buyer" }>;
}

/** `normalized` is each line's text through normalize, when the caller has it already. */
export function identifySpeakers(
  transcript: readonly TranscriptLine[],
  context: ProductContext | null,
  normalized: readonly string[] = transcript.map((line) => normalize(line.text)),
): SpeakerRoles {
  const productWords = new Set(keywords(`${context?.company ?? ""} ${context?.product ?? ""}`));
  const order: string[] = [];
  const scores = new Map<string, number>();
  for (const [index, line] of transcript.entries()) {
    const speaker = line.speaker ?? "Unknown";
    if (!scores.has(speaker)) {
      order.push(speaker);
      scores.set(speaker, 0);
    }
    const text = normalized[index];
    let score = 0;
    if (productWords.size) score += 2 * normalizedWords(text).filter((w) => productWords.has(w)).length;
    score += 2 * countNormalizedPhrases(text, SELLER_PHRASES);
    score -= 2 * countNormalizedPhrases(text, BUYER_PHRASES);
    scores.set(speaker, scores.get(speaker)! + score);
  }
  if (order.length === 0) return { mappings: [] };
  // Highest score wins; on a tie the first to speak, who usually opened the call.
  const seller = order.reduce((best, id) => (scores.get(id)! > scores.get(best)! ? id : best), order[0]);
  return { mappings: order.map((speakerId) => ({ speakerId, role: speakerId === seller ? "seller" : "buyer" })) };
}
