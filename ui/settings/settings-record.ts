// The settings record as the screen works on it. What the server sends is read defensively:
// wrong types fall back to defaults, unknown fields inside an object are carried along so a
// whole-field save never drops what another client (or a newer server) stored there.
import type { AdvancedModeConfig, AiPreferences, AssistantMode, ProductContext, UserSettings } from "../api/settings";
import { ASSISTANT_MODES } from "../api/settings";

export type SettingsField = keyof UserSettings;
export const SETTINGS_FIELDS: readonly SettingsField[] = [
  "defaultGoals",
  "aiPreferences",
  "audioDeviceId",
  "productContext",
  "advancedMode",
];

export const AI_PREFERENCE_KEYS: readonly (keyof AiPreferences)[] = [
  "detectBuyingSignals",
  "detectObjections",
  "suggestActions",
  "autoSummarize",
  "trackTalkTime",
];

/** What the screen works on when the record cannot be loaded. */
export const FALLBACK_SETTINGS: UserSettings = {
  defaultGoals: ["Qualify budget and timeline", "Identify key decision makers", "Understand pain points"],
  aiPreferences: {
    detectBuyingSignals: true,
    detectObjections: true,
    suggestActions: true,
    autoSummarize: true,
    trackTalkTime: true,
  },
};

/** Limits the service holds texts to; longer texts are refused there, so the fields stop here. */
export const TEXT_LIMITS = {
  company: 500,
  product: 2000,
  industry: 500,
  competitor: 500,
  valueProp: 1000,
  pricing: 1000,
  goal: 2000,
  agentRole: 500,
  prompt: 20000,
} as const;

export const MAX_DEFAULT_GOALS = 10;
export const MAX_LIST_ENTRIES = 5;

type Loose = Record<string, unknown>;

function isObject(value: unknown): value is Loose {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

function textOr<T>(value: unknown, fallback: T): string | T {
  return typeof value === "string" ? value : fallback;
}

function textList(value: unknown): string[] | undefined {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : undefined;
}

function withoutUndefined<T extends Loose>(value: T): T {
  return Object.fromEntries(Object.entries(value).filter(([, item]) => item !== undefined)) as T;
}

export function readAiPreferences(value: unknown): AiPreferences {
  const source = isObject(value) ? value : {};
  const preferences: Loose = { ...source };
  for (const key of AI_PREFERENCE_KEYS) preferences[key] = typeof source[key] === "boolean" ? source[key] : true;
  return preferences as unknown as AiPreferences;
}

export function readProductContext(value: unknown): ProductContext | undefined {
  if (!isObject(value)) return undefined;
  return withoutUndefined({
    ...value,
    company: textOr(value.company, ""),
    product: textOr(value.product, ""),
    industry: textOr(value.industry, undefined),
    competitors: textList(value.competitors),
    valueProps: textList(value.valueProps),
    pricing: textOr(value.pricing, undefined),
  }) as ProductContext;
}

function readMode(value: unknown): AssistantMode {
  return ASSISTANT_MODES.includes(value as AssistantMode) ? (value as AssistantMode) : "custom";
}

export function readAdvancedMode(value: unknown): AdvancedModeConfig | undefined {
  if (!isObject(value)) return undefined;
  const snapshot = isObject(value.customSnapshot)
    ? {
        ...value.customSnapshot,
        agentRole: textOr(value.customSnapshot.agentRole, ""),
        systemPrompt: textOr(value.customSnapshot.systemPrompt, ""),
        outputInstructions: textOr(value.customSnapshot.outputInstructions, ""),
      }
    : undefined;
  return withoutUndefined({
    ...value,
    enabled: value.enabled === true,
    agentRole: textOr(value.agentRole, ""),
    systemPrompt: textOr(value.systemPrompt, ""),
    outputInstructions: textOr(value.outputInstructions, ""),
    activePreset: readMode(value.activePreset),
    customSnapshot: snapshot,
  }) as AdvancedModeConfig;
}

/** The server's record made safe to show and edit; top-level fields the screen does not know are left out (they are never sent back). */
export function readSettings(value: unknown): UserSettings {
  const source = isObject(value) ? value : {};
  return withoutUndefined({
    defaultGoals: textList(source.defaultGoals) ?? [],
    aiPreferences: readAiPreferences(source.aiPreferences),
    audioDeviceId: textOr(source.audioDeviceId, undefined),
    productContext: readProductContext(source.productContext),
    advancedMode: readAdvancedMode(source.advancedMode),
  }) as UserSettings;
}

/** Complete when company and product hold more than spaces, as onboarding and the service count it. */
export function isProductContextComplete(context: ProductContext | null | undefined): boolean {
  return Boolean(context?.company?.trim() && context.product?.trim());
}
