// Texts that stay English in every UI language (the product's written texts without a key: the
// relative times, the palette, notices, the update banner). Writing them through `fixedEnglish`
// tells a reader — and the lint rule for literal texts in JSX — that the English is deliberate,
// not a text someone forgot to translate. Each text is also remembered, so a test that renders a
// screen in Spanish can tell these apart from stray English.
const seen = new Set<string>();

export function fixedEnglish(text: string): string {
  seen.add(text);
  return text;
}

/** Every fixed-English text shown so far in this run. */
export function fixedEnglishTexts(): ReadonlySet<string> {
  return seen;
}
