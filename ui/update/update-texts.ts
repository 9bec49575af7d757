// The update banner's own texts, in both UI languages: its close button's accessible name, the
// note that the restart waits for the call, and the notice that a new version did not start.
// The banner's other texts stay English in every language; these are the project's and follow
// the language. "{version}" is replaced by the version shown.
import type { UiLanguage } from "../i18n/languages";

type UpdateTextKey = "dismiss" | "restartAfterCall" | "fellBackTitle" | "fellBack";

const TEXTS: Record<UiLanguage, Record<UpdateTextKey, string>> = {
  en: {
    dismiss: "Dismiss",
    restartAfterCall: "Installed. Zub restarts once your call is saved",
    fellBackTitle: "The update did not start",
    fellBack: "Zub {version} could not start on this computer, so your previous version is running. The next update will be offered when it is out.",
  },
  es: {
    dismiss: "Descartar",
    restartAfterCall: "Instalada. Zub se reiniciará cuando tu llamada esté guardada",
    fellBackTitle: "La actualización no se inició",
    fellBack:
      "Zub {version} no pudo iniciarse en este equipo, así que se está usando tu versión anterior. Te ofreceremos la próxima actualización cuando esté disponible.",
  },
};

export function updateText(language: UiLanguage, key: UpdateTextKey, version = ""): string {
  return (TEXTS[language] ?? TEXTS.en)[key].replace("{version}", version);
}
