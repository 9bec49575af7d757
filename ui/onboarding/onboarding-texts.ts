// Onboarding texts the shared text resources do not hold, in both UI languages.
import type { UiLanguage } from "../i18n/languages";

const TEXTS: Record<UiLanguage, { competitor: string; remove: string; valuePropExamples: string[] }> = {
  en: {
    competitor: "Competitor {{n}}",
    remove: "Remove",
    valuePropExamples: ["e.g., 50% faster implementation", "e.g., 24/7 support", "e.g., No-code customization"],
  },
  es: {
    competitor: "Competidor {{n}}",
    remove: "Quitar",
    valuePropExamples: ["p. ej., implementación un 50% más rápida", "p. ej., soporte 24/7", "p. ej., personalización sin código"],
  },
};

export function competitorPlaceholder(language: UiLanguage, index: number): string {
  return TEXTS[language].competitor.replace("{{n}}", String(index + 1));
}

export function valuePropPlaceholder(language: UiLanguage, index: number): string {
  const examples = TEXTS[language].valuePropExamples;
  return examples[Math.min(index, examples.length - 1)];
}

export function removeLabel(language: UiLanguage): string {
  return TEXTS[language].remove;
}
