// Saving a text file where the user chooses, through the desktop's own save dialog. The host
// writes only to the path its dialog has just returned.
import { invoke } from "../shell/core-host";

/** The chosen path, or null when the user cancelled. */
export async function chooseSavePath(suggestedName: string): Promise<string | null> {
  const path = await invoke<unknown>("save_file_dialog", { suggestedName, filterName: "Markdown", pattern: "*.md" });
  return typeof path === "string" && path !== "" ? path : null;
}

export async function writeChosenFile(path: string, contents: string): Promise<void> {
  await invoke("write_chosen_file", { path, contents });
}
