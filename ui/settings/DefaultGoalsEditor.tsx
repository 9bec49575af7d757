// The goals put into every new call. Adding and removing save at once.
import { GripVertical, Plus, X } from "lucide-react";
import { useState } from "react";
import { useUiLanguage } from "../i18n/use-ui-language";
import { TextInput } from "./fields";
import { screenText } from "./screen-texts";
import { TEXT_LIMITS } from "./settings-record";

export function DefaultGoalsEditor({
  goals,
  limit,
  onAdd,
  onRemove,
}: {
  goals: string[];
  limit: number;
  onAdd(goal: string): void;
  onRemove(index: number): void;
}) {
  const language = useUiLanguage();
  const [draft, setDraft] = useState("");
  const add = () => {
    const goal = draft.trim();
    if (!goal || goals.length >= limit) return;
    onAdd(goal);
    setDraft("");
  };

  return (
    <div>
      <h3 className="text-sm font-semibold text-foreground">
        {screenText(language, "goalsHeading")}{" "}
        <span className="font-normal text-muted-foreground">
          ({goals.length}/{limit})
        </span>
      </h3>
      <p className="mb-3 mt-0.5 text-xs text-muted-foreground">{screenText(language, "goalsHint")}</p>
      <ul className="space-y-2">
        {goals.map((goal, index) => (
          <li
            key={`${index}-${goal}`}
            className="group flex items-center gap-2 rounded-lg border border-border/70 bg-card/60 px-2 py-2"
          >
            <GripVertical className="size-4 shrink-0 text-muted-foreground/60" aria-hidden />
            <span className="min-w-0 flex-1 break-words text-sm text-foreground">{goal}</span>
            <button
              type="button"
              aria-label={`${screenText(language, "removeGoal")}: ${goal}`}
              onClick={() => onRemove(index)}
              className="rounded-md p-1 text-muted-foreground transition-colors hover:bg-destructive/10 hover:text-destructive"
            >
              <X className="size-4" aria-hidden />
            </button>
          </li>
        ))}
      </ul>
      {goals.length < limit && (
        <div className="mt-3 flex items-center gap-2">
          <TextInput
            value={draft}
            maxLength={TEXT_LIMITS.goal}
            placeholder={screenText(language, "goalPlaceholder")}
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                add();
              }
            }}
          />
          <button
            type="button"
            aria-label={screenText(language, "addGoal")}
            disabled={!draft.trim()}
            onClick={add}
            className="rounded-lg bg-primary p-2 text-primary-foreground shadow-sm transition-opacity hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-40"
          >
            <Plus className="size-4" aria-hidden />
          </button>
        </div>
      )}
    </div>
  );
}
