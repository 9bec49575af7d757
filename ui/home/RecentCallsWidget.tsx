import { useState } from "react";
import { ChevronDown, Phone } from "lucide-react";
import { collapseClass, motionVars } from "../common/motion/enter";
import { usePresence } from "../common/motion/presence";
import { fixedEnglish } from "../i18n/fixed-english";
import type { RecentCallItem } from "./dashboard-views";

export interface RecentCallsWidgetProps {
  items: readonly RecentCallItem[];
  onOpenCall: (id: string) => void;
  onViewAll: () => void;
  formatRelative: (date: Date) => string;
  defaultCollapsed?: boolean;
}

export function healthTone(health: number): string {
  if (health >= 70) return "bg-emerald-500/15 text-emerald-700 dark:text-emerald-400";
  if (health >= 40) return "bg-yellow-500/15 text-yellow-700 dark:text-yellow-400";
  return "bg-red-500/15 text-red-700 dark:text-red-400";
}

// The widget's texts are English in every UI language.
const OPEN_MS = 200;
const OPEN = motionVars({ durationMs: OPEN_MS });

export function RecentCallsWidget({ items, onOpenCall, onViewAll, formatRelative, defaultCollapsed = false }: RecentCallsWidgetProps) {
  const [collapsed, setCollapsed] = useState(defaultCollapsed);
  const list = usePresence(!collapsed, OPEN_MS, { animateInitial: false });
  return (
    <section aria-label={fixedEnglish("Recent Calls")} className="glass glass-border rounded-2xl p-4">
      <header className="flex items-center justify-between gap-2">
        <button
          type="button"
          onClick={() => setCollapsed((value) => !value)}
          aria-expanded={!collapsed}
          className="flex items-center gap-1.5 text-sm font-semibold"
        >
          <ChevronDown className={`h-4 w-4 text-muted-foreground transition-transform ${collapsed ? "-rotate-90" : ""}`} aria-hidden />
          {fixedEnglish(`Recent Calls (${items.length})`)}
        </button>
        <button type="button" onClick={onViewAll} className="text-xs font-medium text-primary hover:underline">
          {fixedEnglish("View all")}
        </button>
      </header>
      {list.mounted && (
        <div onAnimationEnd={list.onAnimationEnd} className={collapseClass(list)} style={OPEN}>
          <div className="min-h-0 overflow-hidden">
            <ul className="mt-2 space-y-1">
              {items.map((item) => (
                <li key={item.id}>
                  <button
                    type="button"
                    onClick={() => onOpenCall(item.id)}
                    className="flex w-full items-center gap-3 rounded-xl px-2 py-2 text-left transition hover:bg-muted/60"
                  >
                    <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-lg bg-primary/10 text-primary">
                      <Phone className="h-4 w-4" aria-hidden />
                    </span>
                    <span className="min-w-0 flex-1">
                      <span className="block truncate text-sm font-medium">{item.title}</span>
                      <span className="block truncate text-xs text-muted-foreground">
                        {/* A call without a valid start leaves its time out, separator and all. */}
                        {item.date && `${formatRelative(item.date)} · `}
                        {fixedEnglish(`${Math.floor(item.duration / 60)}m · Goals: ${item.goalsAchieved}/${item.goalsTotal}`)}
                      </span>
                    </span>
                    <span className={`shrink-0 rounded-full px-2 py-0.5 text-xs font-semibold tabular-nums ${healthTone(item.health)}`}>
                      {item.health}%
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          </div>
        </div>
      )}
    </section>
  );
}
