// The advanced mode body: the switch, the template row, the role and the two prompt texts.
import { clsx } from "clsx";
import { Briefcase, Headphones, Search, Wand2, Zap, type LucideIcon } from "lucide-react";
import { useId } from "react";
import { useTranslation } from "react-i18next";
import { ASSISTANT_MODES, type AdvancedModeConfig, type AdvancedModeTexts, type AssistantMode } from "../api/settings";
import { useUiLanguage } from "../i18n/use-ui-language";
import { collapseClass, motionVars } from "../common/motion/enter";
import { usePresence } from "../common/motion/presence";
import { FieldLabel, LimitNote, TextInput } from "./fields";
import { PromptEditor } from "./PromptEditor";
import type { ImproveCall } from "./prompt-improver";
import { screenText } from "./screen-texts";
import { TEXT_LIMITS } from "./settings-record";
import { ToggleRow } from "./ToggleRow";

export const MODE_ICONS: Record<AssistantMode, LucideIcon> = {
  sales: Zap,
  recruitment: Briefcase,
  support: Headphones,
  discovery: Search,
  custom: Wand2,
};

export interface AdvancedModeSectionProps {
  config: AdvancedModeConfig | undefined;
  onToggle(enabled: boolean): void;
  onChooseTemplate(mode: AssistantMode): void;
  onEdit(field: keyof AdvancedModeTexts, value: string): void;
  onBlur(): void;
  onSave(): void;
  improve?: ImproveCall;
}

const OPEN_MS = 250;
const OPEN = motionVars({ durationMs: OPEN_MS });

export function AdvancedModeSection({ config, onToggle, onChooseTemplate, onEdit, onBlur, onSave, improve }: AdvancedModeSectionProps) {
  const { t } = useTranslation("settings");
  const language = useUiLanguage();
  const roleId = useId();
  const enabled = config?.enabled === true;
  const body = usePresence(enabled, OPEN_MS, { animateInitial: false });
  const active = config?.activePreset ?? "custom";
  const key = (rest: string) => `sections.advancedMode.${rest}`;

  return (
    <div>
      <ToggleRow label={t(key("enable"))} description={t(key("enableDescription"))} checked={enabled} onChange={onToggle} />
      {body.mounted && config && (
        <div onAnimationEnd={body.onAnimationEnd} className={collapseClass(body)} style={OPEN}>
          <div className="min-h-0 overflow-hidden">
            <div className="space-y-5 pt-4">
              <div>
                <FieldLabel>{t(key("presets"))}</FieldLabel>
                <div role="radiogroup" aria-label={t(key("presets"))} className="grid grid-cols-5 gap-1 rounded-xl bg-muted p-1">
                  {ASSISTANT_MODES.map((mode) => {
                    const Icon = MODE_ICONS[mode];
                    const chosen = mode === active;
                    return (
                      <button
                        key={mode}
                        type="button"
                        role="radio"
                        aria-checked={chosen}
                        onClick={() => onChooseTemplate(mode)}
                        className={clsx(
                          "flex flex-col items-center gap-1 rounded-lg px-2 py-2 text-xs font-medium transition-all",
                          chosen ? "bg-card text-foreground shadow-sm" : "text-muted-foreground hover:text-foreground",
                        )}
                      >
                        <Icon className={clsx("size-4", chosen && "text-primary")} aria-hidden />
                        {t(key(`modes.${mode}.label`))}
                      </button>
                    );
                  })}
                </div>
                <p className="mt-2 text-xs text-muted-foreground">{t(key(`modes.${active}.shortDesc`))}</p>
              </div>
              <div>
                <FieldLabel htmlFor={roleId}>{t(key("agentRole"))}</FieldLabel>
                <TextInput
                  id={roleId}
                  value={config.agentRole}
                  maxLength={TEXT_LIMITS.agentRole}
                  placeholder={t(key("agentRolePlaceholder"))}
                  onChange={(event) => onEdit("agentRole", event.target.value)}
                  onBlur={onBlur}
                />
                <LimitNote
                  show={config.agentRole.length >= TEXT_LIMITS.agentRole}
                  text={screenText(language, "tooLong", { limit: TEXT_LIMITS.agentRole })}
                />
              </div>
              <PromptEditor
                label={t(key("systemPrompt"))}
                description={t(key("systemPromptDescription"))}
                placeholder={t(key("systemPromptPlaceholder"))}
                value={config.systemPrompt}
                rows={8}
                promptType="system_prompt"
                context={config.agentRole}
                language={language}
                onChange={(value) => onEdit("systemPrompt", value)}
                onBlur={onBlur}
                improve={improve}
              />
              <PromptEditor
                label={t(key("outputInstructions"))}
                description={t(key("outputInstructionsDescription"))}
                placeholder={t(key("outputInstructionsPlaceholder"))}
                value={config.outputInstructions}
                rows={8}
                promptType="output_instructions"
                context={config.agentRole}
                language={language}
                onChange={(value) => onEdit("outputInstructions", value)}
                onBlur={onBlur}
                improve={improve}
              />
              <div className="flex justify-end">
                <button
                  type="button"
                  onClick={onSave}
                  className="rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-primary-foreground shadow-sm transition-opacity hover:opacity-90"
                >
                  {t(key("saveChanges"))}
                </button>
              </div>
            </div>
          </div>
        </div>
      )}
    </div>
  );
}
