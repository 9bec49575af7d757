// The update banner's own texts, in both UI languages: its close button's accessible name and
// the note that the restart waits for the call. The banner's other texts stay English in every
// language; these are the project's and follow the language.
import type { UiLanguage } from "../i18n/languages";

type UpdateTextKey = "dismiss" | "restartAfterCall";

const TEXTS: Record<UiLanguage, Record<UpdateTextKey, string>> = {
  en: { dismiss: "Dismiss", restartAfterCall: "Installed. Zub restarts once your call is saved" },
  es: { dismiss: "Descartar", restartAfterCall: "Instalada. Zub se reiniciará cuando tu llamada esté guardada" },
};

export function updateText(language: UiLanguage, key: UpdateTextKey): string {
  return (TEXTS[language] ?? TEXTS.en)[key];
}
