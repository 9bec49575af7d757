export type Language = "en" | "es";

/** A text in both answer languages. */
export type Bilingual = Record<Language, string>;

/** Fills {name} placeholders. */
export function fill(template: string, values: Record<string, string | number>): string {
  return template.replace(/\{(\w+)\}/g, (whole, key: string) => (key in values ? String(values[key]) : whole));
}

export function say(text: Bilingual, language: Language, values: Record<string, string | number> = {}): string {
  return fill(text[language], values);
}
