import { useSyncExternalStore } from "react";

// The user's theme choice and the theme actually drawn. The pre-paint script in index.html
// applies the same rules before React starts; keep the two in step.

export type ThemePreference = "light" | "dark" | "system";
export type ResolvedTheme = "light" | "dark";

export const THEME_PREFERENCES: readonly ThemePreference[] = ["light", "dark", "system"];
export const THEME_STORAGE_KEY = "zub_theme";
export const TRANSITIONING_CLASS = "theme-transitioning";
const DARK_CLASS = "dark";
const ROOT_BACKGROUND: Record<ResolvedTheme, string> = { dark: "#0a0a0a", light: "#fafaf9" };
const DARK_SCHEME_QUERY = "(prefers-color-scheme: dark)";

export interface ThemeState {
  preference: ThemePreference;
  resolved: ResolvedTheme;
}

export function isThemePreference(value: unknown): value is ThemePreference {
  return THEME_PREFERENCES.includes(value as ThemePreference);
}

// Absent, unreadable or unknown values read as "system".
export function storedThemePreference(): ThemePreference {
  try {
    const stored = window.localStorage.getItem(THEME_STORAGE_KEY);
    return isThemePreference(stored) ? stored : "system";
  } catch {
    return "system";
  }
}

function darkSchemeQuery(): MediaQueryList | undefined {
  return typeof window.matchMedia === "function" ? window.matchMedia(DARK_SCHEME_QUERY) : undefined;
}

export function systemTheme(): ResolvedTheme {
  return darkSchemeQuery()?.matches ? "dark" : "light";
}

export function resolveTheme(preference: ThemePreference, system: ResolvedTheme = systemTheme()): ResolvedTheme {
  return preference === "system" ? system : preference;
}

// Draws the resolved theme. From the first call on, colour changes fade (the class stays).
export function applyTheme(resolved: ResolvedTheme): void {
  const root = document.documentElement;
  root.classList.add(TRANSITIONING_CLASS);
  root.classList.toggle(DARK_CLASS, resolved === "dark");
  // The pre-paint step set the root's own background; keep it matching so no edge shows the old theme.
  root.style.backgroundColor = ROOT_BACKGROUND[resolved];
  publish({ preference: state.preference, resolved });
}

let state: ThemeState = {
  preference: storedThemePreference(),
  // What the pre-paint script drew; until the switcher is shown nothing else changes it.
  resolved: document.documentElement.classList.contains(DARK_CLASS) ? "dark" : "light",
};
const listeners = new Set<() => void>();

function publish(next: ThemeState): void {
  if (next.preference === state.preference && next.resolved === state.resolved) return;
  state = next;
  listeners.forEach((listener) => listener());
}

export function themeState(): ThemeState {
  return state;
}

export function subscribeTheme(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// Applies the choice at once and remembers it for the next start.
export function setTheme(preference: ThemePreference): void {
  try {
    window.localStorage.setItem(THEME_STORAGE_KEY, preference);
  } catch (error) {
    console.warn("[Zub] Could not remember the theme:", error);
  }
  publish({ preference, resolved: state.resolved });
  applyTheme(resolveTheme(preference));
}

// Re-applies the current preference now, and while the returned function has not been
// called, follows the operating system's colour scheme whenever the preference is "system".
// The switcher holds this while it is shown; elsewhere the theme stays as painted at start.
export function followSystemTheme(): () => void {
  applyTheme(resolveTheme(state.preference));
  const query = darkSchemeQuery();
  if (!query) return () => {};
  const onChange = (event: MediaQueryListEvent) => {
    if (state.preference === "system") applyTheme(event.matches ? "dark" : "light");
  };
  query.addEventListener("change", onChange);
  return () => query.removeEventListener("change", onChange);
}

export function useTheme(): ThemeState & { setTheme: typeof setTheme } {
  const current = useSyncExternalStore(subscribeTheme, themeState, themeState);
  return { ...current, setTheme };
}

