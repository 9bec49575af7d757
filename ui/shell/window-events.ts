// Events one part of the UI raises on the window for another that it does not import.

export const OPEN_FEEDBACK_EVENT = "open-feedback";
export const CHECK_FOR_UPDATE_EVENT = "check-for-update";

export function requestFeedbackDialog(): void {
  window.dispatchEvent(new Event(OPEN_FEEDBACK_EVENT));
}

export function requestUpdateCheck(): void {
  window.dispatchEvent(new Event(CHECK_FOR_UPDATE_EVENT));
}

/** Runs the handler on each occurrence of the window event; returns a function that stops listening. */
export function onWindowEvent(name: string, handler: () => void): () => void {
  window.addEventListener(name, handler);
  return () => window.removeEventListener(name, handler);
}
