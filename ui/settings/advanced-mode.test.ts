import type { AdvancedModeConfig, AssistantMode } from "../api/settings";
import { chooseTemplate, editAdvancedText, setAdvancedModeEnabled } from "./advanced-mode";
import { MODE_PRESETS } from "./mode-presets";

const MINE = { agentRole: "Deal Desk", systemPrompt: "My prompt", outputInstructions: "My output" };
const SUPPORT = { agentRole: "Support Assistant", ...MODE_PRESETS.support };

const config = (activePreset: AssistantMode, texts: typeof MINE, snapshot?: typeof MINE): AdvancedModeConfig => ({
  enabled: true,
  activePreset,
  ...texts,
  ...(snapshot ? { customSnapshot: snapshot } : {}),
});

const LABELS: Record<AssistantMode, string> = {
  sales: "Sales",
  recruitment: "Recruit",
  support: "Support",
  discovery: "Discovery",
  custom: "Custom",
};

describe("choosing a template", () => {
  it.each<[string, AdvancedModeConfig | undefined, AssistantMode, Partial<AdvancedModeConfig>, (typeof MINE) | undefined]>([
    ["custom → support keeps the user's texts aside", config("custom", MINE), "support", SUPPORT, MINE],
    ["support with a snapshot → custom brings them back", config("support", SUPPORT, MINE), "custom", MINE, MINE],
    ["support with a snapshot → discovery keeps the snapshot", config("support", SUPPORT, MINE), "discovery",
      { agentRole: "Discovery Assistant", ...MODE_PRESETS.discovery }, MINE],
    ["support without a snapshot → custom starts empty but keeps the role", config("support", SUPPORT), "custom",
      { agentRole: "Support Assistant", systemPrompt: "", outputInstructions: "" }, undefined],
    ["custom without a snapshot → custom keeps what is there", config("custom", MINE), "custom", MINE, undefined],
    ["custom with a snapshot → custom restores the snapshot", config("custom", { ...MINE, systemPrompt: "draft" }, MINE), "custom", MINE, MINE],
    ["sales gives the label and empty texts", config("custom", MINE), "sales",
      { agentRole: "Sales Assistant", systemPrompt: "", outputInstructions: "" }, MINE],
    ["no config yet → recruitment", undefined, "recruitment",
      { agentRole: "Recruit Assistant", ...MODE_PRESETS.recruitment }, undefined],
  ])("%s", (_case, current, mode, texts, snapshot) => {
    const next = chooseTemplate(current, mode, LABELS[mode]);
    expect(next).toMatchObject({ ...texts, enabled: true, activePreset: mode });
    expect(next.customSnapshot).toEqual(snapshot);
  });

  it("names the role in the UI language", () => {
    expect(chooseTemplate(undefined, "recruitment", "Reclutamiento").agentRole).toBe("Reclutamiento Assistant");
  });

  it("keeps fields of the config it does not know", () => {
    const next = chooseTemplate({ ...config("custom", MINE), tone: "formal" } as AdvancedModeConfig, "support", "Support");
    expect(next).toMatchObject({ tone: "formal" });
  });
});

describe("the advanced mode switch and edits", () => {
  it.each<[string, AdvancedModeConfig | undefined, boolean, Partial<AdvancedModeConfig>]>([
    ["off keeps everything", config("support", SUPPORT, MINE), false, { ...SUPPORT, enabled: false, customSnapshot: MINE }],
    ["on from nothing", undefined, true, { enabled: true, agentRole: "Custom Assistant", systemPrompt: "", outputInstructions: "", activePreset: "custom" }],
    ["on again keeps the texts", { ...config("support", SUPPORT, MINE), enabled: false }, true, { ...SUPPORT, enabled: true, activePreset: "support" }],
  ])("%s", (_case, current, enabled, expected) => {
    const next = setAdvancedModeEnabled(current, enabled);
    expect(next).toMatchObject(expected);
    if (enabled) expect(next.customSnapshot).toBeUndefined();
  });

  it("makes the config the user's own on an edit", () => {
    const edited = editAdvancedText(config("support", SUPPORT, MINE), "agentRole", "Helpdesk");
    expect(edited).toMatchObject({ activePreset: "custom", agentRole: "Helpdesk", customSnapshot: { ...SUPPORT, agentRole: "Helpdesk" } });
  });
});
