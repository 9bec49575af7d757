import * as DropdownMenu from "@radix-ui/react-dropdown-menu";
import { clsx } from "clsx";
import { Check } from "lucide-react";
import { motionVars } from "../common/motion/enter";
import { setLanguage } from "./i18n";
import { isUiLanguage, UI_LANGUAGES, type UiLanguage } from "./languages";

const STAGGER_MS = 30;

interface LanguageChoicesProps {
  current: UiLanguage;
  // Adds the English-side label in parentheses where it differs from the native one.
  withLabel?: boolean;
}

// The items of a language drop-down: flag, native name, a check on the current one.
// Choosing one switches the whole UI and closes the list.
export function LanguageChoices({ current, withLabel = false }: LanguageChoicesProps) {
  return (
    <DropdownMenu.RadioGroup value={current} onValueChange={(code) => isUiLanguage(code) && setLanguage(code)}>
      {UI_LANGUAGES.map((option, index) => (
        <DropdownMenu.RadioItem key={option.code} value={option.code} asChild>
          <div
            style={motionVars({ opacity: 0, y: -4, durationMs: 150, delayMs: index * STAGGER_MS })}
            className={clsx(
              "motion-enter flex cursor-pointer items-center gap-2 rounded-md px-3 py-2 text-sm outline-none",
              "data-[highlighted]:bg-muted data-[state=checked]:bg-accent data-[state=checked]:text-accent-foreground",
            )}
          >
            <span aria-hidden>{option.flag}</span>
            <span className="flex-1">
              {option.nativeLabel}
              {withLabel && option.label !== option.nativeLabel && (
                <span className="text-muted-foreground"> ({option.label})</span>
              )}
            </span>
            <DropdownMenu.ItemIndicator>
              <Check className="size-4" aria-hidden />
            </DropdownMenu.ItemIndicator>
          </div>
        </DropdownMenu.RadioItem>
      ))}
    </DropdownMenu.RadioGroup>
  );
}

export const LANGUAGE_LIST_CLASSES =
  "z-50 rounded-lg border border-border bg-popover p-1 text-popover-foreground shadow-lg outline-none";
