import { clsx } from "clsx";
import { Monitor, Moon, Sun, type LucideIcon } from "lucide-react";
import { motion } from "motion/react";
import { useEffect, useId, useRef, type KeyboardEvent } from "react";
import { followSystemTheme, THEME_PREFERENCES, useTheme, type ThemePreference } from "./theme-store";

// The labels are English in every UI language, like the theme names in most desktop apps.
const SEGMENTS: Record<ThemePreference, { label: string; icon: LucideIcon }> = {
  light: { label: "Light", icon: Sun },
  dark: { label: "Dark", icon: Moon },
  system: { label: "System", icon: Monitor },
};

const HIGHLIGHT_SPRING = { type: "spring", duration: 0.3, bounce: 0.15 } as const;

interface ThemeSwitcherProps {
  className?: string;
  // The visible heading's text when the switcher sits under one; "Theme" otherwise.
  label?: string;
}

export function ThemeSwitcher({ className, label = "Theme" }: ThemeSwitcherProps) {
  const { preference, setTheme } = useTheme();
  const highlightId = useId();
  const buttons = useRef<Array<HTMLButtonElement | null>>([]);

  // Showing the switcher re-applies the choice and, under "system", follows the OS while shown.
  useEffect(() => followSystemTheme(), []);

  // Arrow keys move the choice like any radio group; the focus follows it.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
    const index = step ? (THEME_PREFERENCES.indexOf(preference) + step + THEME_PREFERENCES.length) % THEME_PREFERENCES.length
      : event.key === "Home" ? 0
      : event.key === "End" ? THEME_PREFERENCES.length - 1
      : undefined;
    if (index === undefined) return;
    event.preventDefault();
    setTheme(THEME_PREFERENCES[index]);
    buttons.current[index]?.focus();
  };

  return (
    <div
      role="radiogroup"
      aria-label={label}
      onKeyDown={onKeyDown}
      className={clsx("grid grid-cols-3 gap-1 rounded-lg border border-border bg-muted p-1", className)}
    >
      {THEME_PREFERENCES.map((value, index) => {
        const { label: segmentLabel, icon: Icon } = SEGMENTS[value];
        const active = value === preference;
        return (
          <button
            key={value}
            ref={(element) => {
              buttons.current[index] = element;
            }}
            type="button"
            role="radio"
            aria-checked={active}
            tabIndex={active ? 0 : -1}
            onClick={() => setTheme(value)}
            className={clsx(
              "relative flex items-center justify-center gap-2 rounded-md px-3 py-2 text-sm font-medium",
              "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
              active ? "text-foreground" : "text-muted-foreground hover:text-foreground",
            )}
          >
            {active && (
              <motion.span
                layoutId={highlightId}
                transition={HIGHLIGHT_SPRING}
                className="absolute inset-0 rounded-md bg-card shadow-sm"
                aria-hidden
              />
            )}
            <Icon className="relative size-4" aria-hidden />
            <span className="relative">{segmentLabel}</span>
          </button>
        );
      })}
    </div>
  );
}
