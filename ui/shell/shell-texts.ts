// Texts of the shell that the shared text resources do not hold (accessible names and the error
// screen the shell adds), in both UI languages. Looked up like the shared ones: the current language, else English.
import type { UiLanguage } from "../i18n/languages";

const english = {
  close: "Close",
  mainNavigation: "Main",
  failedTitle: "Something went wrong",
  failedBody: "Zub hit an unexpected problem. Reload to continue; your saved calls are safe.",
  reload: "Reload",
  commandPalette: "Command palette",
  clearSearch: "Clear search",
};

const TEXTS: Record<UiLanguage, typeof english> = {
  en: english,
  es: {
    close: "Cerrar",
    mainNavigation: "Principal",
    failedTitle: "Algo salió mal",
    failedBody: "Zub tuvo un problema inesperado. Recarga para continuar; tus llamadas guardadas están a salvo.",
    reload: "Recargar",
    commandPalette: "Paleta de comandos",
    clearSearch: "Borrar búsqueda",
  },
};

export function shellText(language: UiLanguage, key: keyof typeof english): string {
  return (TEXTS[language] ?? english)[key];
}
