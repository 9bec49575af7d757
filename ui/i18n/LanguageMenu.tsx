import * as DropdownMenu from "@radix-ui/react-dropdown-menu";
import { clsx } from "clsx";
import { ChevronDown, Languages } from "lucide-react";
import { useState } from "react";
import { LANGUAGE_LIST_CLASSES, LanguageChoices } from "./LanguageChoices";
import { uiLanguageOption } from "./languages";
import { useUiLanguage } from "./use-ui-language";

// The full-width language chooser of the settings screen.
export function LanguageMenu({ className }: { className?: string }) {
  const language = uiLanguageOption(useUiLanguage());
  const [open, setOpen] = useState(false);

  return (
    <DropdownMenu.Root open={open} onOpenChange={setOpen} modal={false}>
      <DropdownMenu.Trigger asChild>
        <button
          type="button"
          className={clsx(
            "flex w-full items-center gap-3 rounded-lg border border-border bg-card px-3 py-2 text-sm",
            "hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
            className,
          )}
        >
          <Languages className="size-4 text-muted-foreground" aria-hidden />
          <span aria-hidden>{language.flag}</span>
          <span className="flex-1 text-left">{language.nativeLabel}</span>
          <ChevronDown
            className={clsx("size-4 text-muted-foreground transition-transform duration-200", open && "rotate-180")}
            aria-hidden
          />
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          align="start"
          sideOffset={4}
          className={clsx(LANGUAGE_LIST_CLASSES, "w-[var(--radix-dropdown-menu-trigger-width)]")}
        >
          <LanguageChoices current={language.code} withLabel />
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
