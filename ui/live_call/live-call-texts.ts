// Texts of the live call screen that the shared text resources do not hold (accessible names this
// screen adds), in both UI languages. Looked up like the shared ones: the current language, else English.
import type { UiLanguage } from "../i18n/languages";

const english = {
  pause: "Pause",
  resume: "Resume",
  dismiss: "Dismiss {{name}}",
  remove: "Remove {{name}}",
};

const TEXTS: Record<UiLanguage, typeof english> = {
  en: english,
  es: {
    pause: "Pausar",
    resume: "Reanudar",
    dismiss: "Descartar {{name}}",
    remove: "Quitar {{name}}",
  },
};

export function liveCallText(language: UiLanguage, key: keyof typeof english, name = ""): string {
  return (TEXTS[language] ?? english)[key].replace("{{name}}", name);
}
