import type { I18nFormatModule } from "i18next";

// Our resources write the "many" form of a counted text as a sibling key ending in
// "_plural", used for every count other than exactly 1 (0 included) in both languages.
// i18next on its own looks up CLDR suffixes ("_one", "_other", and "_many" for large
// Spanish numbers) and would never find "_plural", so this lookup module replaces its
// plural key selection. It only adds candidate keys; interpolation stays i18next's.
export const PLURAL_SUFFIX = "_plural";

export function usesPluralForm(count: unknown): boolean {
  if (count === undefined || count === null) return false;
  const value = typeof count === "number" ? count : Number(count);
  return Number.isNaN(value) ? false : value !== 1;
}

interface LookupOptions {
  count?: unknown;
}

export const pluralSiblingLookup: I18nFormatModule & Record<string, unknown> = {
  type: "i18nFormat",
  // Groups of texts are still resolved as objects when a screen asks for returnObjects.
  handleAsObject: true,
  // i18next tries the keys from the last one pushed to the first, per language.
  addLookupKeys(finalKeys: string[], key: string, _code: string, _ns: string, options: LookupOptions) {
    if (usesPluralForm(options.count)) finalKeys.push(`${key}${PLURAL_SUFFIX}`);
    return finalKeys;
  },
};
