// Texts of the settings and onboarding screens that the shared text resources do not hold,
// in both UI languages. Looked up like the shared ones: the current language, else English.
import type { UiLanguage } from "../i18n/languages";

const english = {
  loadFailed: "Failed to load settings",
  goalsHeading: "Default Call Goals",
  goalsHint: "These goals will be automatically added when you start a new call.",
  goalPlaceholder: "Add a default goal...",
  addGoal: "Add goal",
  removeGoal: "Remove goal",
  removeEntry: "Remove",
  competitorPlaceholder: "Competitor {{n}}",
  valuePropPlaceholder: "Value prop {{n}}",
  improve: "Improve with AI",
  improving: "Improving...",
  improved: "Improved!",
  improveFailed: "Failed to improve. Try again.",
  tooLong: "You have reached the limit of {{limit}} characters; longer text cannot be saved.",
  microphone: "Microphone",
  selectMicrophone: "Select a microphone",
  defaultDevice: "(Default)",
  testMicrophone: "Test Microphone",
  testing: "Testing...",
  noDevices: "No microphones found. Connect one and reopen Settings.",
  account: "Account",
  version: "Zub v{{version}}",
  integrationsPending: "Calendar connections will appear here.",
  complete: "Complete",
  incomplete: "Add your company and product",
};

type ScreenTexts = typeof english;

const spanish: ScreenTexts = {
  loadFailed: "No se pudo cargar la configuración",
  goalsHeading: "Objetivos predeterminados",
  goalsHint: "Estos objetivos se añadirán automáticamente cuando inicies una nueva llamada.",
  goalPlaceholder: "Añade un objetivo predeterminado...",
  addGoal: "Añadir objetivo",
  removeGoal: "Quitar objetivo",
  removeEntry: "Quitar",
  competitorPlaceholder: "Competidor {{n}}",
  valuePropPlaceholder: "Propuesta de valor {{n}}",
  improve: "Mejorar con IA",
  improving: "Mejorando...",
  improved: "¡Mejorado!",
  improveFailed: "No se pudo mejorar. Inténtalo de nuevo.",
  tooLong: "Has llegado al límite de {{limit}} caracteres; un texto más largo no se puede guardar.",
  microphone: "Micrófono",
  selectMicrophone: "Selecciona un micrófono",
  defaultDevice: "(Predeterminado)",
  testMicrophone: "Probar micrófono",
  testing: "Probando...",
  noDevices: "No se encontraron micrófonos. Conecta uno y vuelve a abrir Configuración.",
  account: "Cuenta",
  version: "Zub v{{version}}",
  integrationsPending: "Aquí aparecerán las conexiones de calendario.",
  complete: "Completo",
  incomplete: "Añade tu empresa y tu producto",
};

const TEXTS: Record<UiLanguage, ScreenTexts> = { en: english, es: spanish };

type TextKey = { [K in keyof ScreenTexts]: ScreenTexts[K] extends string ? K : never }[keyof ScreenTexts];

export function screenText(language: UiLanguage, key: TextKey, values: Record<string, string | number> = {}): string {
  const template = (TEXTS[language] ?? english)[key];
  return template.replace(/\{\{(\w+)\}\}/g, (_, name: string) => String(values[name] ?? ""));
}
