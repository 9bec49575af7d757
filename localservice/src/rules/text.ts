// Word-level helpers shared by the rules: accent- and case-insensitive matching, key words.

/**
 * Characters the rules have read so far. Every reading of a text goes through normalize, so
 * this counts the rules' work, which must grow with the transcript and not with it times the
 * number of goals or instructions: the cost test and the benchmark read it.
 */
export const textWork = { characters: 0 };

/** Lower case without accents, so "Precio" and "precio", "decisión" and "decision" match. */
export function normalize(text: string): string {
  textWork.characters += text.length;
  return text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
}

export function words(text: string): string[] {
  return normalize(text).match(/[\p{L}\p{N}$%']+/gu) ?? [];
}

export function wordCount(text: string): number {
  return text.split(/\s+/).filter(Boolean).length;
}

const STOPWORDS = new Set(
  (
    "a an and are as at be been but by can could did do does for from had has have how i if in into is it its " +
    "just me my no not of on or our so than that the their them then there these they this to up us was we were " +
    "what when where which who why will with would you your yours about all any more some very also get got " +
    "el la los las un una unos unas y o de del al en que por para con sin se su sus es son lo le les mi mis tu " +
    "nos nuestro nuestra como pero mas muy ya este esta estos estas eso esa ese hay fue ser"
  ).split(" "),
);

/** Words that carry meaning: at least three letters and not a common function word. */
export function keywords(text: string): string[] {
  return [...new Set(words(text).filter((w) => w.length >= 3 && !STOPWORDS.has(w)))];
}

/**
 * Two words share a stem when they are the same word or share their first five letters
 * ("pricing" ~ "price" does not, "budgets" ~ "budget" does). Equal keys mean the same stem,
 * so a set of keys answers "was this said?" in one look-up instead of a scan of the call.
 */
export function stemKey(word: string): string {
  return word.length >= 5 ? word.slice(0, 5) : word;
}

/** The stems of every word of the texts, read once. */
export function stemSet(texts: Iterable<string>): Set<string> {
  const stems = new Set<string>();
  for (const text of texts) for (const word of words(text)) stems.add(stemKey(word));
  return stems;
}

const phrasePatterns = new Map<string, RegExp>();

/** The whole-word pattern of a phrase, compiled once: the rules test the same phrases all call long. */
function phrasePattern(phrase: string): RegExp {
  let pattern = phrasePatterns.get(phrase);
  if (!pattern) {
    const escaped = normalize(phrase).replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    pattern = new RegExp(`(^|[^\\p{L}\\p{N}])${escaped}($|[^\\p{L}\\p{N}])`, "u");
    // Users' competitor names land here too; start afresh rather than grow without bound.
    if (phrasePatterns.size > 10_000) phrasePatterns.clear();
    phrasePatterns.set(phrase, pattern);
  }
  return pattern;
}

/** Whether the phrase occurs in the text as whole words (accent- and case-insensitive). */
export function hasPhrase(text: string, phrase: string): boolean {
  return phrasePattern(phrase).test(normalize(text));
}

/** How many of the phrases occur in the text. */
export function countPhrases(text: string, phrases: readonly string[]): number {
  const normalized = normalize(text);
  return phrases.filter((phrase) => phrasePattern(phrase).test(normalized)).length;
}

/** The first phrase that occurs in the text; the text is normalised once for all of them. */
export function firstPhrase(text: string, phrases: readonly string[]): string | undefined {
  return firstNormalizedPhrase(normalize(text), phrases);
}

/** As firstPhrase, for text already passed through normalize. */
export function firstNormalizedPhrase(normalized: string, phrases: readonly string[]): string | undefined {
  return phrases.find((phrase) => phrasePattern(phrase).test(normalized));
}

export function quote(text: string, max = 160): string {
  const clean = text.replace(/\s+/g, " ").trim();
  return clean.length <= max ? clean : `${clean.slice(0, max - 1).trimEnd()}…`;
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

export function isQuestion(text: string): boolean {
  const t = normalize(text).trim();
  return t.endsWith("?") || t.startsWith("¿") || /^(what|how|why|when|who|which|where|do you|does|can you|could you|are you|is there|que|como|cuando|quien|cual|donde|por que)\b/.test(t);
}
