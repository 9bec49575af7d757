import i18next from "i18next";
import { initReactI18next } from "react-i18next";
import { DEFAULT_LANGUAGE, LANGUAGE_STORAGE_KEY, isUiLanguage, storedUiLanguage, type UiLanguage } from "./languages";
import { pluralSiblingLookup } from "./plural-lookup";
import { DEFAULT_NAMESPACE, NAMESPACES, RESOURCES, type Namespace } from "./resources";
import { writeStored } from "./web-storage";

// The one text-lookup instance of the UI. Screens use react-i18next's `useTranslation(ns)`
// or `text()` below; both follow the same rules:
// - a key missing in the current language falls back to English, then to the caller's
//   default text, then to the key itself;
// - "ns:key" reaches another namespace;
// - with a `count` other than 1, a sibling key ending in "_plural" wins when it exists.
export const i18n = i18next.createInstance();

i18n
  .use(initReactI18next)
  .use(pluralSiblingLookup)
  .init({
    resources: RESOURCES,
    lng: storedUiLanguage(),
    fallbackLng: DEFAULT_LANGUAGE,
    supportedLngs: ["en", "es"],
    ns: [...NAMESPACES],
    defaultNS: DEFAULT_NAMESPACE,
    // All texts are bundled, so initialisation and language changes finish synchronously.
    initAsync: false,
    // React renders values as text, never as HTML, so i18next must not escape them twice.
    interpolation: { escapeValue: false },
    // An empty text is a gap in the resources, not a text: fall back as for a missing key.
    returnEmptyString: false,
    react: { useSuspense: false },
  });

syncDocumentLanguage(currentLanguage());
i18n.on("languageChanged", (code) => {
  if (isUiLanguage(code)) syncDocumentLanguage(code);
});

export type TextValues = Record<string, unknown>;

// Looks a text up outside React (stores, controllers, tests).
export function text(namespace: Namespace, key: string, values?: TextValues, defaultText?: string): string {
  return i18n.t(key, { ...values, ns: namespace, defaultValue: defaultText });
}

export function currentLanguage(): UiLanguage {
  const code = i18n.resolvedLanguage ?? i18n.language;
  return isUiLanguage(code) ? code : DEFAULT_LANGUAGE;
}

// Switches every mounted screen at once and remembers the choice for the next start.
export function setLanguage(code: UiLanguage): void {
  writeStored(LANGUAGE_STORAGE_KEY, code);
  void i18n.changeLanguage(code);
}

// Assistive technology and the spell checker follow the page's declared language.
function syncDocumentLanguage(code: UiLanguage): void {
  if (typeof document !== "undefined") document.documentElement.lang = code;
}

// The language helpers live beside their tables; these are the ones most screens need.
export { UI_LANGUAGES, responseLanguage, type UiLanguage } from "./languages";
export {
  TRANSCRIPTION_LANGUAGES,
  responseLanguageForTranscription,
  storeTranscriptionLanguage,
  storedTranscriptionLanguage,
  type TranscriptionLanguage,
} from "./transcription-languages";
