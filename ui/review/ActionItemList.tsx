// The call's action items, each ticked on or off.
import { CheckCircle2, Circle, Sparkles } from "lucide-react";
import clsx from "clsx";
import type { ActionItem } from "../api/call-types";
import { fixedEnglish } from "../i18n/fixed-english";

export function ActionItemList({ items, onToggle }: { items: readonly ActionItem[]; onToggle(id: string): void }) {
  if (items.length === 0) return <p className="text-sm text-muted-foreground">{fixedEnglish("No action items from this call")}</p>;
  return (
    <ul className="space-y-1" data-testid="action-items">
      {items.map((item) => (
        <li key={item.id} className="group flex items-start gap-2 rounded-lg px-1 py-1.5 hover:bg-muted/50">
          <button
            type="button"
            role="checkbox"
            aria-checked={item.completed}
            aria-label={item.content}
            onClick={() => onToggle(item.id)}
            className="mt-0.5 shrink-0"
          >
            {item.completed ? (
              <CheckCircle2 className="h-5 w-5 text-green-500" aria-hidden />
            ) : (
              <Circle className="h-5 w-5 text-muted-foreground" aria-hidden />
            )}
          </button>
          <div className="min-w-0 flex-1">
            <p className={clsx("text-sm", item.completed && "text-muted-foreground line-through")}>{item.content}</p>
            {item.source === "ai_suggested" && (
              <span className="mt-0.5 flex items-center gap-1 text-xs text-primary">
                <Sparkles className="h-3 w-3" aria-hidden />
                {fixedEnglish("AI suggested")}
              </span>
            )}
          </div>
        </li>
      ))}
    </ul>
  );
}
