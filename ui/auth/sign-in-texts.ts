// Texts of the sign-in screen that the shared text resources do not hold, in both UI languages.
import type { UiLanguage } from "../i18n/languages";

const TEXTS = {
  en: {
    linkUnchecked: "You signed in, but Zub could not reach the service to finish. Check your internet connection, then try again.",
    tryAgain: "Try again",
    checking: "Checking...",
    starting: "Zub is starting",
  },
  es: {
    linkUnchecked:
      "Iniciaste sesión, pero Zub no pudo conectar con el servicio para terminar. Revisa tu conexión a internet e inténtalo de nuevo.",
    tryAgain: "Intentar de nuevo",
    checking: "Comprobando...",
    starting: "Zub se está iniciando",
  },
} satisfies Record<UiLanguage, Record<string, string>>;

export function signInText(language: UiLanguage, key: keyof (typeof TEXTS)["en"]): string {
  return TEXTS[language][key];
}
