// Texts of the practice screens that the shared text resources do not hold (accessible names these
// screens add), in both UI languages. Looked up like the shared ones: the current language, else English.
import type { UiLanguage } from "../i18n/languages";

const english = {
  trendUp: "Rising",
  trendDown: "Falling",
  trendFlat: "Steady",
};

const TEXTS: Record<UiLanguage, typeof english> = {
  en: english,
  es: {
    trendUp: "En alza",
    trendDown: "En baja",
    trendFlat: "Estable",
  },
};

export function practiceText(language: UiLanguage, key: keyof typeof english): string {
  return (TEXTS[language] ?? english)[key];
}
