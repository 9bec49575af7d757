import { Briefcase, Headphones, Search, Settings2, UserPlus } from "lucide-react";
import clsx from "clsx";
import { useTranslation } from "react-i18next";
import { ASSISTANT_MODES, type AssistantMode } from "../api/settings";

const ICONS: Record<AssistantMode, typeof Briefcase> = {
  sales: Briefcase,
  recruitment: UserPlus,
  support: Headphones,
  discovery: Search,
  custom: Settings2,
};

export function AssistantModeSelector({ value, onChange }: { value: AssistantMode; onChange: (mode: AssistantMode, label: string) => void }) {
  const { t } = useTranslation("call");
  const { t: tSettings } = useTranslation("settings");
  const label = (mode: AssistantMode) => tSettings(`sections.advancedMode.modes.${mode}.label`);
  return (
    <div className="w-full space-y-2">
      <p className="text-xs font-semibold uppercase tracking-wider text-muted-foreground">{t("preCall.assistantMode")}</p>
      <div className="grid grid-cols-5 gap-1 rounded-xl bg-muted p-1" role="radiogroup">
        {ASSISTANT_MODES.map((mode) => {
          const Icon = ICONS[mode];
          return (
            <button
              key={mode}
              type="button"
              role="radio"
              aria-checked={mode === value}
              onClick={() => onChange(mode, label(mode))}
              className={clsx(
                "flex flex-col items-center gap-1 rounded-lg px-1 py-2 text-[11px] font-medium",
                mode === value ? "bg-card text-foreground shadow" : "text-muted-foreground hover:text-foreground",
              )}
            >
              <Icon className="h-4 w-4" aria-hidden />
              {label(mode)}
            </button>
          );
        })}
      </div>
      <p className="text-xs text-muted-foreground">{tSettings(`sections.advancedMode.modes.${value}.shortDesc`)}</p>
    </div>
  );
}
