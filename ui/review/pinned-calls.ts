// The ids of the calls the user pinned, kept in web storage as a JSON array of id strings.
// Anything else stored under the key reads as no pins; a write that fails is logged and the
// pins stay in memory for the rest of the session.
import { useCallback, useRef, useState } from "react";

export const PINNED_CALLS_KEY = "zub_pinned_calls";

export function readPinnedCalls(storage: Storage | undefined = safeLocalStorage()): Set<string> {
  let text: string | null = null;
  try {
    text = storage?.getItem(PINNED_CALLS_KEY) ?? null;
  } catch {
    return new Set();
  }
  if (text === null) return new Set();
  try {
    const value: unknown = JSON.parse(text);
    if (Array.isArray(value) && value.every((id) => typeof id === "string")) return new Set(value);
  } catch {
    // Unreadable text counts as no pins.
  }
  return new Set();
}

export function writePinnedCalls(pins: ReadonlySet<string>, storage: Storage | undefined = safeLocalStorage()): void {
  try {
    if (!storage) throw new Error("web storage is not available");
    storage.setItem(PINNED_CALLS_KEY, JSON.stringify([...pins]));
  } catch (error) {
    console.error("[App] Failed to save pinned calls:", error);
  }
}

function safeLocalStorage(): Storage | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

/** The pinned set, read once when the page opens and written whole after every change. */
export function usePinnedCalls() {
  const [pinned, setPinned] = useState<ReadonlySet<string>>(() => readPinnedCalls());
  const latest = useRef(pinned);
  const change = useCallback((update: (next: Set<string>) => void) => {
    const next = new Set(latest.current);
    update(next);
    latest.current = next;
    writePinnedCalls(next);
    setPinned(next);
  }, []);
  const toggle = useCallback((id: string) => change((next) => (next.has(id) ? next.delete(id) : next.add(id))), [change]);
  const unpin = useCallback((id: string) => change((next) => next.delete(id)), [change]);
  return { pinned, toggle, unpin };
}
