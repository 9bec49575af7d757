// The update banner's own accessible name, in both UI languages. The banner's other texts stay
// English in every language; this one is the project's and follows the language.
import type { UiLanguage } from "../i18n/languages";

const TEXTS: Record<UiLanguage, { dismiss: string }> = {
  en: { dismiss: "Dismiss" },
  es: { dismiss: "Descartar" },
};

export function updateText(language: UiLanguage, key: "dismiss"): string {
  return (TEXTS[language] ?? TEXTS.en)[key];
}
