import { clsx } from "clsx";
import { Monitor, Moon, Sun, type LucideIcon } from "lucide-react";
import { useEffect, useRef, type KeyboardEvent } from "react";
import { followSystemTheme, THEME_PREFERENCES, useTheme, type ThemePreference } from "./theme-store";

// The labels are English in every UI language, like the theme names in most desktop apps.
const SEGMENTS: Record<ThemePreference, { label: string; icon: LucideIcon }> = {
  light: { label: "Light", icon: Sun },
  dark: { label: "Dark", icon: Moon },
  system: { label: "System", icon: Monitor },
};


interface ThemeSwitcherProps {
  className?: string;
  // The visible heading's text when the switcher sits under one; "Theme" otherwise.
  label?: string;
}

export function ThemeSwitcher({ className, label = "Theme" }: ThemeSwitcherProps) {
  const { preference, setTheme } = useTheme();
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
      className={clsx("relative grid grid-cols-3 gap-1 rounded-lg border border-border bg-muted p-1", className)}
    >
      {/* One highlight that slides under the chosen segment: a compositor-run transform, so the
          page needs no layout-animation code for it. Each segment is a third of the row less
          the gaps; moving by its own width plus one gap lands on the next one. */}
      <span
        aria-hidden
        className="absolute inset-y-1 left-1 w-[calc((100%-1rem)/3)] rounded-md bg-card shadow-sm transition-transform duration-300 ease-out motion-reduce:transition-none"
        style={{ transform: `translateX(calc(${THEME_PREFERENCES.indexOf(preference)} * (100% + 0.25rem)))` }}
      />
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
            <Icon className="relative size-4" aria-hidden />
            <span className="relative">{segmentLabel}</span>
          </button>
        );
      })}
    </div>
  );
}
