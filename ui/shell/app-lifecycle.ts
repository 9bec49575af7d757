// The page's part in quitting and restarting: the core asks before it quits (and waits a few
// seconds for the page's answer), and a call holds back an update restart until it is saved.
import { invoke, listen } from "./core-host";

export const APP_EXIT_REQUESTED = "app-exit-requested";

/** Holds (or lets go of) the update restart while a call is under way or unsaved. */
export async function setCallHold(held: boolean): Promise<void> {
  await invoke("call_hold_set", { held });
}

/**
 * Runs `handler` when the app is about to quit, then tells the core the page is ready. The
 * core quits after a bounded wait in any case, so a handler that fails still answers.
 */
export function onAppExitRequested(handler: () => Promise<void>): () => void {
  return listen(APP_EXIT_REQUESTED, () => {
    void handler()
      .catch((failure: unknown) => console.error("[Zub] Saving before quitting failed:", failure))
      .finally(() => {
        invoke("app_exit_ready").catch((failure: unknown) => console.warn("[Zub] Could not tell the app the page is ready to quit:", failure));
      });
  });
}

// Every call screen that may hold unsaved work registers its save here; one listener for the
// whole page runs them all, so a quit with no call on screen is answered at once.
const exitSaves = new Set<() => Promise<void>>();

/** Adds a save to run before the app quits; returns the function that removes it. */
export function addExitSave(save: () => Promise<void>): () => void {
  exitSaves.add(save);
  return () => exitSaves.delete(save);
}

/** Runs every registered save side by side; settles when all have settled. */
export async function runExitSaves(): Promise<void> {
  await Promise.allSettled([...exitSaves].map((save) => save()));
}

/** The page's one answer to a quit: installed once by the app root. Outside the desktop app there is nothing to answer. */
export function answerAppExit(): () => void {
  try {
    return onAppExitRequested(runExitSaves);
  } catch (failure) {
    console.warn("[Zub] Quit requests are not available:", failure instanceof Error ? failure.message : failure);
    return () => undefined;
  }
}
