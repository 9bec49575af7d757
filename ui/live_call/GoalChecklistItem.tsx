import { Check, X } from "lucide-react";
import clsx from "clsx";
import { useUiLanguage } from "../i18n/use-ui-language";
import { liveCallText } from "./live-call-texts";

export function GoalChecklistItem({
  id,
  content,
  completed,
  onToggle,
  onRemove,
  removable = true,
}: {
  id: string;
  content: string;
  completed: boolean;
  onToggle: (id: string) => void;
  onRemove: (id: string) => void;
  removable?: boolean;
}) {
  const language = useUiLanguage();
  return (
    <div className={clsx("group flex items-center gap-3 rounded-lg px-3 py-2", completed ? "bg-emerald-500/10" : "hover:bg-muted")}>
      <button
        type="button"
        role="checkbox"
        aria-checked={completed}
        aria-label={content}
        onClick={() => onToggle(id)}
        className={clsx(
          "flex h-5 w-5 shrink-0 items-center justify-center rounded border",
          completed ? "border-emerald-500 bg-emerald-500 text-white" : "border-border bg-card",
        )}
      >
        {completed && <Check className="h-3.5 w-3.5" aria-hidden />}
      </button>
      <span className={clsx("min-w-0 flex-1 break-words text-sm select-text", completed && "text-muted-foreground line-through")}>{content}</span>
      {removable && (
        <button
          type="button"
          aria-label={liveCallText(language, "remove", content)}
          onClick={() => onRemove(id)}
          className="invisible rounded p-1 text-muted-foreground hover:text-foreground group-hover:visible"
        >
          <X className="h-4 w-4" aria-hidden />
        </button>
      )}
    </div>
  );
}
