import { jsonBody, request } from "./client";

export interface AiPreferences {
  detectBuyingSignals: boolean;
  detectObjections: boolean;
  suggestActions: boolean;
  autoSummarize: boolean;
  trackTalkTime: boolean;
}

export interface ProductContext {
  company: string;
  product: string;
  industry?: string;
  competitors?: string[];
  valueProps?: string[];
  pricing?: string;
}

export const ASSISTANT_MODES = ["sales", "recruitment", "support", "discovery", "custom"] as const;
export type AssistantMode = (typeof ASSISTANT_MODES)[number];

export interface AdvancedModeTexts {
  agentRole: string;
  systemPrompt: string;
  outputInstructions: string;
}

export interface AdvancedModeConfig extends AdvancedModeTexts {
  enabled: boolean;
  activePreset: AssistantMode;
  customSnapshot?: AdvancedModeTexts;
}

export interface UserSettings {
  defaultGoals: string[];
  aiPreferences: AiPreferences;
  audioDeviceId?: string;
  productContext?: ProductContext;
  advancedMode?: AdvancedModeConfig;
}

export type PromptType = "system_prompt" | "output_instructions";

export interface ImprovePromptRequest {
  text: string;
  type: PromptType;
  context?: string;
  language: string;
}

export function getUserSettings(): Promise<{ settings: UserSettings }> {
  return request("/api/user/settings");
}

/** Each field sent replaces the stored one whole. */
export function updateUserSettings(changes: Partial<UserSettings>): Promise<{ settings: UserSettings }> {
  return request("/api/user/settings", { method: "PATCH", body: jsonBody(changes) });
}

export function improvePrompt(body: ImprovePromptRequest): Promise<{ improved: string }> {
  return request("/api/ai/improve-prompt", { method: "POST", body: jsonBody(body) });
}
