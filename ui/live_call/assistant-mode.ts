// What choosing an assistant mode hands the controller for the call's analysis.
import type { AdvancedModeConfig, AssistantMode } from "../api/settings";

export function configForMode(
  mode: AssistantMode,
  modeLabel: string,
  stored: AdvancedModeConfig | null,
  current: AdvancedModeConfig | null,
): AdvancedModeConfig | null {
  if (mode === "sales") return null;
  if (mode === "custom") return stored;
  return {
    enabled: true,
    agentRole: `${modeLabel} Assistant`,
    systemPrompt: current?.systemPrompt ?? "",
    outputInstructions: current?.outputInstructions ?? "",
    activePreset: mode,
  };
}
