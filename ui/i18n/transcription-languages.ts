import type { ResponseLanguage } from "./languages";
import { readStored, writeStored } from "./web-storage";

// The languages a live call can be transcribed in, in the order the selector lists them.
export type TranscriptionLanguage = "en-US" | "es-US" | "es-ES";

export interface TranscriptionLanguageOption {
  code: TranscriptionLanguage;
  label: string;
  flag: string;
  nativeLabel: string;
}

export const TRANSCRIPTION_LANGUAGES: readonly TranscriptionLanguageOption[] = [
  { code: "en-US", label: "English (US)", flag: "🇺🇸", nativeLabel: "English" },
  { code: "es-US", label: "Latinoamericano", flag: "🇲🇽", nativeLabel: "Español" },
  { code: "es-ES", label: "España", flag: "🇪🇸", nativeLabel: "Español" },
];

export const DEFAULT_TRANSCRIPTION_LANGUAGE: TranscriptionLanguage = "en-US";
export const TRANSCRIPTION_LANGUAGE_STORAGE_KEY = "zub_transcription_language";

export function isTranscriptionLanguage(value: unknown): value is TranscriptionLanguage {
  return TRANSCRIPTION_LANGUAGES.some((option) => option.code === value);
}

export function transcriptionLanguageOption(code: TranscriptionLanguage): TranscriptionLanguageOption {
  return TRANSCRIPTION_LANGUAGES.find((option) => option.code === code) ?? TRANSCRIPTION_LANGUAGES[0];
}

// A stored value we do not offer (an older build's, or junk) reads as the default.
export function storedTranscriptionLanguage(): TranscriptionLanguage {
  const stored = readStored(TRANSCRIPTION_LANGUAGE_STORAGE_KEY);
  return isTranscriptionLanguage(stored) ? stored : DEFAULT_TRANSCRIPTION_LANGUAGE;
}

export function storeTranscriptionLanguage(code: TranscriptionLanguage): void {
  writeStored(TRANSCRIPTION_LANGUAGE_STORAGE_KEY, code);
}

// Live coaching and insights answer in the language being spoken, not the UI's.
export function responseLanguageForTranscription(code: string): ResponseLanguage {
  return code.startsWith("es") ? "es" : "en";
}
