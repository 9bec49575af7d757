// What a key press on the window means for the shell, as a pure function of the event.
import { NAV_ITEMS } from "./navigation";

export type ShortcutAction =
  | { type: "navigate"; path: string }
  | { type: "open-feedback" }
  | { type: "open-palette" }
  | { type: "toggle-palette" };

export interface KeyPress {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey?: boolean;
  target: EventTarget | null;
}

/** Text fields keep their keys: typing "3" in a note must not leave the page. */
export function isTextField(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).tagName !== "string") return false;
  const element = target as HTMLElement;
  if (element.isContentEditable) return true;
  if (element.tagName === "TEXTAREA") return true;
  if (element.tagName !== "INPUT") return false;
  const type = (element as HTMLInputElement).type;
  return !["checkbox", "radio", "button", "submit", "reset", "range", "color", "file", "image"].includes(type);
}

export function shortcutFor(press: KeyPress): ShortcutAction | null {
  if (isTextField(press.target)) return null;
  const command = press.metaKey || press.ctrlKey;
  if (command) return press.key.toLowerCase() === "k" ? { type: "toggle-palette" } : null;
  if (press.altKey) return null;

  const item = NAV_ITEMS.find((candidate) => candidate.shortcut === press.key);
  if (item) return { type: "navigate", path: item.path };
  switch (press.key) {
    case "r":
    case "R":
      return { type: "navigate", path: "/call" };
    case "f":
    case "F":
      return { type: "open-feedback" };
    case "/":
      return { type: "open-palette" };
    default:
      return null;
  }
}
