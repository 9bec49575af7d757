// Texts of the call page and the library that the shared text resources do not hold (accessible
// names these screens add), in both UI languages. Looked up like the shared ones: the current
// language, else English.
import type { UiLanguage } from "../i18n/languages";

const english = {
  send: "Send",
  title: "Title",
  saveTitle: "Save title",
  cancelTitle: "Cancel",
  editTitle: "Edit title",
  filters: "Filters",
  pinned: "Pinned",
  searching: "Searching",
  clearSearch: "Clear search",
  editSummary: "Edit",
  regenerate: "Regenerate",
  saveDialogTitle: "Save",
  saveDialogAccept: "_Save",
  saveDialogCancel: "_Cancel",
  markdownFiles: "Markdown files",
};

const TEXTS: Record<UiLanguage, typeof english> = {
  en: english,
  es: {
    send: "Enviar",
    title: "Título",
    saveTitle: "Guardar título",
    cancelTitle: "Cancelar",
    editTitle: "Editar título",
    filters: "Filtros",
    pinned: "Fijada",
    searching: "Buscando",
    clearSearch: "Borrar búsqueda",
    editSummary: "Editar",
    regenerate: "Regenerar",
    saveDialogTitle: "Guardar",
    saveDialogAccept: "_Guardar",
    saveDialogCancel: "_Cancelar",
    markdownFiles: "Archivos Markdown",
  },
};

export function reviewText(language: UiLanguage, key: keyof typeof english): string {
  return (TEXTS[language] ?? english)[key];
}
