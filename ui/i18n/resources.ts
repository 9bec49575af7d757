import type { UiLanguage } from "./languages";
import type { TextTree } from "./text-tree";
import { call as enCall } from "./locales/en/call";
import { common as enCommon } from "./locales/en/common";
import { home as enHome } from "./locales/en/home";
import { library as enLibrary } from "./locales/en/library";
import { login as enLogin } from "./locales/en/login";
import { onboarding as enOnboarding } from "./locales/en/onboarding";
import { settings as enSettings } from "./locales/en/settings";
import { training as enTraining } from "./locales/en/training";
import { call as esCall } from "./locales/es/call";
import { common as esCommon } from "./locales/es/common";
import { home as esHome } from "./locales/es/home";
import { library as esLibrary } from "./locales/es/library";
import { login as esLogin } from "./locales/es/login";
import { onboarding as esOnboarding } from "./locales/es/onboarding";
import { settings as esSettings } from "./locales/es/settings";
import { training as esTraining } from "./locales/es/training";

export const NAMESPACES = ["common", "settings", "call", "home", "library", "onboarding", "login", "training"] as const;
export type Namespace = (typeof NAMESPACES)[number];
export const DEFAULT_NAMESPACE: Namespace = "common";

const english = {
  common: enCommon,
  settings: enSettings,
  call: enCall,
  home: enHome,
  library: enLibrary,
  onboarding: enOnboarding,
  login: enLogin,
  training: enTraining,
};

const spanish = {
  common: esCommon,
  settings: esSettings,
  call: esCall,
  home: esHome,
  library: esLibrary,
  onboarding: esOnboarding,
  login: esLogin,
  training: esTraining,
};

// Every text of both languages, bundled so that no lookup ever waits for a load.
export const RESOURCES: Record<UiLanguage, Record<Namespace, TextTree>> = { en: english, es: spanish };

export type EnglishResources = typeof english;
