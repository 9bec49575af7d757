import { useTranslation } from "react-i18next";
import { currentLanguage } from "./i18n";
import type { UiLanguage } from "./languages";

// The current UI language, re-rendering the caller when it changes.
export function useUiLanguage(): UiLanguage {
  useTranslation();
  return currentLanguage();
}
