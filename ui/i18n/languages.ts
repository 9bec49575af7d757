import { readStored } from "./web-storage";

// The languages the UI is written in, in the order menus list them.
export type UiLanguage = "en" | "es";

export interface UiLanguageOption {
  code: UiLanguage;
  label: string;
  flag: string;
  nativeLabel: string;
}

export const UI_LANGUAGES: readonly UiLanguageOption[] = [
  { code: "en", label: "English", flag: "🇺🇸", nativeLabel: "English" },
  { code: "es", label: "Español", flag: "🇪🇸", nativeLabel: "Español" },
];

export const DEFAULT_LANGUAGE: UiLanguage = "en";
export const LANGUAGE_STORAGE_KEY = "zub_app_language";

export function isUiLanguage(value: unknown): value is UiLanguage {
  return UI_LANGUAGES.some((option) => option.code === value);
}

export function uiLanguageOption(code: UiLanguage): UiLanguageOption {
  return UI_LANGUAGES.find((option) => option.code === code) ?? UI_LANGUAGES[0];
}

// The language the UI starts in. The operating system's language is deliberately not
// consulted; anything stored that we do not speak starts the UI in English.
export function storedUiLanguage(): UiLanguage {
  const stored = readStored(LANGUAGE_STORAGE_KEY);
  return isUiLanguage(stored) ? stored : DEFAULT_LANGUAGE;
}

// The language the Service API is asked to write AI texts in (`responseLanguage`).
export type ResponseLanguage = "en" | "es";

export function responseLanguage(): ResponseLanguage {
  return storedUiLanguage();
}
