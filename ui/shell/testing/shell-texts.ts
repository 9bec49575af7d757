// The app's own text lookup, in English, for tests that render the shell.
import type { i18n as I18n } from "i18next";
import { i18n } from "../../i18n/i18n";

export function englishI18n(): I18n {
  if (i18n.language !== "en") void i18n.changeLanguage("en");
  return i18n;
}
