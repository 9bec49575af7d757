// How the advanced-mode controls change the config: the switch, choosing a template, and
// editing the role or texts. Pure, so the whole table of cases is tested without a screen.
import type { AdvancedModeConfig, AdvancedModeTexts, AssistantMode } from "../api/settings";
import { MODE_PRESETS } from "./mode-presets";

const EMPTY_TEXTS: AdvancedModeTexts = { agentRole: "", systemPrompt: "", outputInstructions: "" };

function textsOf(config: Partial<AdvancedModeTexts> | undefined): AdvancedModeTexts {
  return {
    agentRole: config?.agentRole ?? "",
    systemPrompt: config?.systemPrompt ?? "",
    outputInstructions: config?.outputInstructions ?? "",
  };
}

/** The switch: off keeps everything with `enabled` false; on starts from what is there, without the snapshot. */
export function setAdvancedModeEnabled(current: AdvancedModeConfig | undefined, enabled: boolean): AdvancedModeConfig {
  if (!enabled) return { ...(current ?? { ...EMPTY_TEXTS, activePreset: "custom" }), enabled: false };
  const rest: AdvancedModeConfig = { ...(current ?? { ...EMPTY_TEXTS, enabled: true, activePreset: "custom" }) };
  delete rest.customSnapshot;
  return {
    ...rest,
    enabled: true,
    agentRole: current?.agentRole || "Custom Assistant",
    systemPrompt: current?.systemPrompt ?? "",
    outputInstructions: current?.outputInstructions ?? "",
    activePreset: current?.activePreset ?? "custom",
  };
}

/**
 * Choosing template `mode`. The user's own texts are kept in the snapshot while a built-in template
 * is active, so choosing "custom" again brings them back. Choosing "custom" while already custom
 * with no snapshot keeps the current texts rather than emptying them.
 * `label` is the mode's label in the current UI language.
 */
export function chooseTemplate(current: AdvancedModeConfig | undefined, mode: AssistantMode, label: string): AdvancedModeConfig {
  const wasCustom = current?.activePreset === "custom";
  const snapshot: AdvancedModeTexts | undefined =
    mode !== "custom" && wasCustom ? textsOf(current) : current?.customSnapshot;

  let texts: AdvancedModeTexts;
  if (mode === "custom") {
    const source = snapshot ?? (wasCustom ? textsOf(current) : undefined);
    texts = {
      agentRole: source?.agentRole || current?.agentRole || "",
      systemPrompt: source?.systemPrompt ?? "",
      outputInstructions: source?.outputInstructions ?? "",
    };
  } else {
    texts = { agentRole: `${label} Assistant`, ...MODE_PRESETS[mode] };
  }

  const next: AdvancedModeConfig = { ...(current ?? {}), ...texts, enabled: true, activePreset: mode };
  if (snapshot) next.customSnapshot = snapshot;
  else delete next.customSnapshot;
  return next;
}

/** Typing into the role or a text makes the config the user's own. */
export function editAdvancedText(
  current: AdvancedModeConfig | undefined,
  field: keyof AdvancedModeTexts,
  value: string,
): AdvancedModeConfig {
  const texts = { ...textsOf(current), [field]: value };
  return {
    ...(current ?? { enabled: true }),
    ...texts,
    enabled: current?.enabled ?? true,
    activePreset: "custom",
    customSnapshot: texts,
  };
}
