import { useTranslation } from "react-i18next";
import type { Difficulty, ScenarioType } from "../api/training";
import { DIFFICULTIES } from "./buyer-personas";
import { SCENARIO_CATALOG, TONE_CLASSES } from "./scenario-catalog";

interface ScenarioPickerProps {
  selected: ScenarioType;
  difficulty: Difficulty;
  objections: string;
  showObjections: boolean;
  onSelect(type: ScenarioType): void;
  onDifficulty(difficulty: Difficulty): void;
  onObjections(text: string): void;
}

export function ScenarioPicker(props: ScenarioPickerProps) {
  const { t } = useTranslation("training");
  return (
    <section className="rounded-2xl border border-border bg-card p-5 shadow-sm">
      <h2 className="mb-4 font-semibold">{t("scenario.title")}</h2>
      <div className="grid grid-cols-2 gap-3 sm:grid-cols-3" role="radiogroup" aria-label={t("scenario.title")}>
        {SCENARIO_CATALOG.map((card) => {
          const Icon = card.icon;
          const active = card.type === props.selected;
          return (
            <button
              key={card.type}
              type="button"
              role="radio"
              aria-checked={active}
              onClick={() => props.onSelect(card.type)}
              className={`flex flex-col items-start gap-2 rounded-xl border p-3 text-left transition hover:border-primary/60 ${
                active ? "border-primary bg-primary/5 ring-2 ring-primary/40" : "border-border"
              }`}
            >
              <span className={`flex h-9 w-9 items-center justify-center rounded-lg ${TONE_CLASSES[card.tone].tile}`}>
                <Icon className="h-5 w-5" />
              </span>
              <span className="text-sm font-medium">{t(`scenario.${card.type}.name`, card.name)}</span>
              <span className="w-full truncate text-xs text-muted-foreground">
                {t(`scenario.${card.type}.description`, card.description)}
              </span>
            </button>
          );
        })}
      </div>

      <h3 className="mb-2 mt-5 text-sm font-medium">{t("difficulty.title")}</h3>
      <div className="flex gap-2" role="radiogroup" aria-label={t("difficulty.title")}>
        {DIFFICULTIES.map((value) => {
          const active = value === props.difficulty;
          return (
            <button
              key={value}
              type="button"
              role="radio"
              aria-checked={active}
              onClick={() => props.onDifficulty(value)}
              className={`rounded-full px-4 py-1.5 text-sm font-medium transition ${
                active ? "bg-primary text-primary-foreground shadow-sm" : "border border-border text-muted-foreground hover:text-foreground"
              }`}
            >
              {t(`difficulty.${value}.name`)}
            </button>
          );
        })}
      </div>

      {props.showObjections && (
        <div className="mt-5 border-t border-border pt-4">
          <label className="mb-2 block text-sm font-medium" htmlFor="practice-objections">
            {t("custom.objections")}
          </label>
          <textarea
            id="practice-objections"
            rows={3}
            value={props.objections}
            onChange={(event) => props.onObjections(event.target.value)}
            placeholder={t("custom.placeholder")}
            className="w-full resize-none rounded-xl border border-input bg-background px-3 py-2 text-sm outline-none focus:ring-2 focus:ring-primary/40"
          />
        </div>
      )}
    </section>
  );
}
