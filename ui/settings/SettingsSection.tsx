// One group of settings: a card whose header opens and closes its body. The open state is
// not remembered between visits.
import { clsx } from "clsx";
import { AlertCircle, CheckCircle2, ChevronDown, type LucideIcon } from "lucide-react";
import { useId, useState, type ReactNode } from "react";
import { collapseClass, EASE_OUT_EXPO, motionVars } from "../common/motion/enter";
import { usePresence } from "../common/motion/presence";

export interface SettingsSectionProps {
  icon: LucideIcon;
  title: string;
  description: string;
  defaultOpen?: boolean;
  badge?: { text: string; tone: "green" | "amber" };
  /** Shows a green check when true, an amber alert when false, nothing when absent. */
  complete?: boolean;
  completeLabel?: string;
  children: ReactNode;
}

const OPEN_MS = 250;
const OPEN = motionVars({ durationMs: OPEN_MS, ease: EASE_OUT_EXPO });

export function SettingsSection({
  icon: Icon,
  title,
  description,
  defaultOpen = false,
  badge,
  complete,
  completeLabel,
  children,
}: SettingsSectionProps) {
  const [open, setOpen] = useState(defaultOpen);
  const body = usePresence(open, OPEN_MS, { animateInitial: false });
  const bodyId = useId();

  return (
    <section className="glass glass-border overflow-hidden rounded-2xl shadow-sm">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={bodyId}
        onClick={() => setOpen((value) => !value)}
        className="flex w-full items-center gap-4 px-5 py-4 text-left transition-colors hover:bg-muted/40 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-ring"
      >
        <span className="flex size-10 shrink-0 items-center justify-center rounded-xl bg-primary/10 text-primary">
          <Icon className="size-5" aria-hidden />
        </span>
        <span className="min-w-0 flex-1">
          <span className="flex items-center gap-2">
            <span className="font-semibold text-foreground">{title}</span>
            {badge && (
              <span
                className={clsx(
                  "rounded-full px-2 py-0.5 text-[11px] font-semibold",
                  badge.tone === "green" ? "bg-success/15 text-success" : "bg-warning/15 text-warning",
                )}
              >
                {badge.text}
              </span>
            )}
            {complete === true && <CheckCircle2 className="size-4 text-success" aria-label={completeLabel} />}
            {complete === false && <AlertCircle className="size-4 text-warning" aria-label={completeLabel} />}
          </span>
          <span className="mt-0.5 block truncate text-sm text-muted-foreground">{description}</span>
        </span>
        <ChevronDown
          className={clsx("size-5 shrink-0 text-muted-foreground transition-transform duration-200", open && "rotate-180")}
          aria-hidden
        />
      </button>
      {body.mounted && (
        <div id={bodyId} onAnimationEnd={body.onAnimationEnd} className={collapseClass(body)} style={OPEN}>
          <div className="min-h-0 overflow-hidden">
            <div className="border-t border-border/60 px-5 py-5">{children}</div>
          </div>
        </div>
      )}
    </section>
  );
}
