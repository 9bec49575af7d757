// Saving a text file where the user chooses, through the desktop's own save dialog. The host
// writes only to the path its dialog has just returned.
import type { UiLanguage } from "../i18n/languages";
import { invoke } from "../shell/core-host";
import { reviewText } from "./review-texts";

/** The chosen path, or null when the user cancelled. The dialog speaks the UI's language. */
export async function chooseSavePath(suggestedName: string, language: UiLanguage): Promise<string | null> {
  const path = await invoke<unknown>("save_file_dialog", {
    suggestedName,
    title: reviewText(language, "saveDialogTitle"),
    acceptLabel: reviewText(language, "saveDialogAccept"),
    cancelLabel: reviewText(language, "saveDialogCancel"),
    filterName: reviewText(language, "markdownFiles"),
    pattern: "*.md",
  });
  return typeof path === "string" && path !== "" ? path : null;
}

export async function writeChosenFile(path: string, contents: string): Promise<void> {
  await invoke("write_chosen_file", { path, contents });
}
