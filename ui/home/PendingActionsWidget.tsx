import { AlertTriangle, Check, CheckCircle2, Clock, Sparkles } from "lucide-react";
import type { PendingAction } from "./dashboard-views";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { homeText } from "./home-texts";

export interface PendingActionsWidgetProps {
  /** The first pending actions, overdue first. */
  actions: readonly PendingAction[];
  onComplete: (action: PendingAction) => void;
  onViewAll: () => void;
}

const ROWS = 3;

// The widget's texts are English in every UI language; its accessible name is its own and follows the language.
export function PendingActionsWidget({ actions, onComplete, onViewAll }: PendingActionsWidgetProps) {
  const language = useUiLanguage();
  if (actions.length === 0) {
    return (
      <section aria-label={homeText(language, "actionItems")} className="glass glass-border flex items-center gap-3 rounded-2xl p-4">
        <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-emerald-500/12 text-emerald-600 dark:text-emerald-400">
          <CheckCircle2 className="h-5 w-5" aria-hidden />
        </span>
        <div>
          <p className="text-sm font-medium">{fixedEnglish("All caught up!")}</p>
          <p className="text-xs text-muted-foreground">{fixedEnglish("No pending action items")}</p>
        </div>
      </section>
    );
  }

  const overdue = actions.filter((action) => action.isOverdue);
  const hasOverdue = overdue.length > 0;
  const rows = (hasOverdue ? overdue : actions).slice(0, ROWS);

  return (
    <section
      aria-label={homeText(language, "actionItems")}
      data-overdue={hasOverdue || undefined}
      className={`rounded-2xl border p-4 ${hasOverdue ? "border-amber-500/40 bg-amber-500/8" : "glass glass-border"}`}
    >
      <header className="mb-2 flex items-center justify-between gap-2">
        <h3
          className={`flex items-center gap-1.5 text-sm font-semibold ${hasOverdue ? "text-amber-700 dark:text-amber-400" : ""}`}
        >
          {hasOverdue ? <AlertTriangle className="h-4 w-4" aria-hidden /> : <Clock className="h-4 w-4 text-muted-foreground" aria-hidden />}
          {hasOverdue ? fixedEnglish(`${overdue.length} overdue`) : fixedEnglish(`${actions.length} pending`)}
        </h3>
        <button type="button" onClick={onViewAll} className="text-xs font-medium text-primary hover:underline">
          {fixedEnglish("View all")}
        </button>
      </header>
      <ul className="space-y-1">
        {rows.map((action) => (
          <li key={`${action.callId}:${action.id}`} className="group flex items-start gap-2.5 rounded-lg px-1 py-1.5 hover:bg-muted/50">
            <button
              type="button"
              role="checkbox"
              aria-checked={false}
              aria-label={action.content}
              onClick={() => onComplete(action)}
              className="mt-0.5 flex h-4.5 w-4.5 shrink-0 items-center justify-center rounded-md border-2 border-muted-foreground/40 transition hover:border-primary hover:bg-primary/10"
            >
              <Check className="h-3 w-3 text-primary opacity-0 transition group-hover:opacity-60" aria-hidden />
            </button>
            <div className="min-w-0 flex-1">
              <p className="line-clamp-2 break-words text-sm leading-snug">{action.content}</p>
              <p className="mt-0.5 flex items-center gap-1.5 text-xs text-muted-foreground">
                <span className="truncate">{action.callTitle}</span>
                {action.source === "ai_suggested" && (
                  <span className="inline-flex shrink-0 items-center gap-0.5 rounded bg-primary/12 px-1 py-px text-[10px] font-semibold text-primary">
                    <Sparkles className="h-2.5 w-2.5" aria-hidden />
                    {fixedEnglish("AI")}
                  </span>
                )}
              </p>
            </div>
          </li>
        ))}
      </ul>
    </section>
  );
}
