import * as DropdownMenu from "@radix-ui/react-dropdown-menu";
import { clsx } from "clsx";
import { ChevronDown } from "lucide-react";
import { LANGUAGE_LIST_CLASSES, LanguageChoices } from "./LanguageChoices";
import { uiLanguageOption } from "./languages";
import { useUiLanguage } from "./use-ui-language";

// The compact language chooser of the onboarding screen's corner.
export function LanguagePill({ className }: { className?: string }) {
  const language = uiLanguageOption(useUiLanguage());

  return (
    <DropdownMenu.Root modal={false}>
      <DropdownMenu.Trigger asChild>
        <button
          type="button"
          aria-label={language.nativeLabel}
          className={clsx(
            "flex items-center gap-1.5 rounded-full border border-border bg-card px-3 py-1 text-xs font-medium",
            "hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
            "data-[state=open]:[&>svg]:rotate-180",
            className,
          )}
        >
          <span aria-hidden>{language.flag}</span>
          <span aria-hidden>{language.code.toUpperCase()}</span>
          <ChevronDown className="size-3 text-muted-foreground transition-transform duration-200" aria-hidden />
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content align="end" sideOffset={4} className={clsx(LANGUAGE_LIST_CLASSES, "min-w-[160px]")}>
          <LanguageChoices current={language.code} />
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
