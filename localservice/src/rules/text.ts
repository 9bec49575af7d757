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
  // Plain ASCII has no accents to take off; most calls are mostly that, and it is far cheaper.
  if (!NON_ASCII.test(text)) return text.toLowerCase();
  return text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
}

const NON_ASCII = /[^\x00-\x7f]/;

export function words(text: string): string[] {
  return normalizedWords(normalize(text));
}

/** The words of a text already passed through normalize. */
export function normalizedWords(normalized: string): string[] {
  // The same words either way; the ASCII pattern only spares the Unicode tables.
  return (NON_ASCII.test(normalized) ? normalized.match(/[\p{L}\p{N}$%']+/gu) : normalized.match(/[a-z0-9$%']+/g)) ?? [];
}

/** Pieces of the text between runs of white space; counted in place, as it runs over every line. */
export function wordCount(text: string): number {
  let count = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i++) {
    const space = WHITE_SPACE.has(text.charCodeAt(i));
    if (!space && !inWord) count++;
    inWord = !space;
  }
  return count;
}

// What /\s/ matches.
const WHITE_SPACE = new Set([
  0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
  0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff,
]);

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
  for (const text of texts) addStems(stems, normalize(text));
  return stems;
}

/** Adds the stems of a text already passed through normalize. */
export function addStems(stems: Set<string>, normalized: string): Set<string> {
  for (const word of normalizedWords(normalized)) stems.add(stemKey(word));
  return stems;
}

interface PhraseMatcher {
  /** The phrase normalised: a cheap substring test rules most lines out before the pattern runs. */
  text: string;
  wholeWords: RegExp;
}

const phraseMatchers = new Map<string, PhraseMatcher>();

/** The whole-word matcher of a phrase, built once: the rules test the same phrases all call long. */
function phraseMatcher(phrase: string): PhraseMatcher {
  let matcher = phraseMatchers.get(phrase);
  if (!matcher) {
    const text = normalize(phrase);
    const escaped = text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    matcher = { text, wholeWords: new RegExp(`(^|[^\\p{L}\\p{N}])${escaped}($|[^\\p{L}\\p{N}])`, "u") };
    // Users' competitor names land here too; start afresh rather than grow without bound.
    if (phraseMatchers.size > 10_000) phraseMatchers.clear();
    phraseMatchers.set(phrase, matcher);
  }
  return matcher;
}

/** Whether the phrase occurs as whole words in a text already passed through normalize. */
export function hasNormalizedPhrase(normalized: string, phrase: string): boolean {
  const matcher = phraseMatcher(phrase);
  return normalized.includes(matcher.text) && matcher.wholeWords.test(normalized);
}

/** Whether the phrase occurs in the text as whole words (accent- and case-insensitive). */
export function hasPhrase(text: string, phrase: string): boolean {
  return hasNormalizedPhrase(normalize(text), phrase);
}

/** How many of the phrases occur in the text. */
export function countPhrases(text: string, phrases: readonly string[]): number {
  return countNormalizedPhrases(normalize(text), phrases);
}

/** As countPhrases, for text already passed through normalize. */
export function countNormalizedPhrases(normalized: string, phrases: readonly string[]): number {
  return phrases.filter((phrase) => hasNormalizedPhrase(normalized, phrase)).length;
}

/** The first phrase that occurs in the text; the text is normalised once for all of them. */
export function firstPhrase(text: string, phrases: readonly string[]): string | undefined {
  return firstNormalizedPhrase(normalize(text), phrases);
}

/** As firstPhrase, for text already passed through normalize. */
export function firstNormalizedPhrase(normalized: string, phrases: readonly string[]): string | undefined {
  return phrases.find((phrase) => hasNormalizedPhrase(normalized, phrase));
}

export function quote(text: string, max = 160): string {
  const clean = text.replace(/\s+/g, " ").trim();
  return clean.length <= max ? clean : `${clean.slice(0, max - 1).trimEnd()}…`;
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

export function isQuestion(text: string): boolean {
  return isNormalizedQuestion(normalize(text));
}

/** As isQuestion, for text already passed through normalize. */
export function isNormalizedQuestion(normalized: string): boolean {
  const t = normalized.trim();
  return t.endsWith("?") || t.startsWith("¿") || /^(what|how|why|when|who|which|where|do you|does|can you|could you|are you|is there|que|como|cuando|quien|cual|donde|por que)\b/.test(t);
}
