// Texts of the home screen that the shared text resources do not hold (accessible names the
// screen adds), in both UI languages. Looked up like the shared ones: the current language, else English.
import type { UiLanguage } from "../i18n/languages";

const english = {
  loading: "Loading",
  connected: "Connected",
};

const TEXTS: Record<UiLanguage, typeof english> = {
  en: english,
  es: {
    loading: "Cargando",
    connected: "Conectado",
  },
};

export function homeText(language: UiLanguage, key: keyof typeof english): string {
  return (TEXTS[language] ?? english)[key];
}
