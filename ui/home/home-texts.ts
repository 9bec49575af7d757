// Texts of the home screen that the shared text resources do not hold (accessible names the
// screen adds), in both UI languages. Looked up like the shared ones: the current language, else English.
import type { UiLanguage } from "../i18n/languages";

const english = {
  loading: "Loading",
  connected: "Connected",
  nextMeeting: "Next meeting",
  actionItems: "Action items",
};

const TEXTS: Record<UiLanguage, typeof english> = {
  en: english,
  es: {
    loading: "Cargando",
    connected: "Conectado",
    nextMeeting: "Próxima reunión",
    actionItems: "Tareas pendientes",
  },
};

export function homeText(language: UiLanguage, key: keyof typeof english): string {
  return (TEXTS[language] ?? english)[key];
}
