import { useState, type KeyboardEvent } from "react";
import { Command } from "cmdk";
import { Search, X } from "lucide-react";
import { useLocation, useNavigate } from "react-router-dom";
import { leaveTo } from "../common/leave-guard";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { fuzzyScore } from "./fuzzy-match";
import { PALETTE_ENTRIES, type PaletteEntry, type PaletteGroup } from "./navigation";
import { shellText } from "./shell-texts";

const GROUPS: readonly PaletteGroup[] = ["Navigation", "Actions"];

export function CommandPalette({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const navigate = useNavigate();
  const { pathname, search: query } = useLocation();
  const [search, setSearch] = useState("");
  const language = useUiLanguage();

  const close = () => {
    onOpenChange(false);
    setSearch("");
  };

  const select = (entry: PaletteEntry) => {
    close();
    // The screen already shown stays as it is: going there again would drop what it was opened
    // with (the meeting a call was started for, and so its prep brief), as with its key.
    if (entry.path && entry.path !== pathname + query) leaveTo(entry.path, navigate);
  };

  // Tab and Shift+Tab walk the list like the arrow keys; Cmd/Ctrl+K closes from the search field too.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if ((event.metaKey || event.ctrlKey) && event.key.toLowerCase() === "k") {
      event.preventDefault();
      close();
      return;
    }
    if (event.key === "Tab") {
      event.preventDefault();
      const arrow = event.shiftKey ? "ArrowUp" : "ArrowDown";
      event.target.dispatchEvent(new window.KeyboardEvent("keydown", { key: arrow, bubbles: true }));
    }
  };

  return (
    <Command.Dialog
      open={open}
      onOpenChange={(next) => (next ? onOpenChange(true) : close())}
      label={shellText(language, "commandPalette")}
      loop
      vimBindings={false}
      filter={(value, typed) => fuzzyScore(value, typed)}
      onKeyDown={onKeyDown}
      overlayClassName="fixed inset-0 z-50 bg-black/40 backdrop-blur-sm"
      contentClassName="glass fixed left-1/2 top-[20%] z-50 w-[calc(100%-2rem)] max-w-xl -translate-x-1/2 overflow-hidden rounded-2xl border border-border/50 bg-popover/90 text-popover-foreground shadow-2xl"
    >
      <div className="flex items-center gap-2 border-b border-border px-4">
        <Search className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden />
        <Command.Input
          autoFocus
          value={search}
          onValueChange={setSearch}
          placeholder={fixedEnglish("Type a command or search...")}
          className="h-12 flex-1 bg-transparent text-sm outline-none placeholder:text-muted-foreground"
        />
        {search && (
          <button
            type="button"
            aria-label={shellText(language, "clearSearch")}
            onClick={() => setSearch("")}
            className="rounded p-1 text-muted-foreground hover:text-foreground"
          >
            <X className="h-4 w-4" aria-hidden />
          </button>
        )}
      </div>
      <Command.List className="scrollbar-thin max-h-[400px] overflow-y-auto p-2">
        <Command.Empty className="py-6 text-center text-sm text-muted-foreground">{fixedEnglish("No results found.")}</Command.Empty>
        {GROUPS.map((group) => (
          <Command.Group
            key={group}
            heading={fixedEnglish(group)}
            className="[&_[cmdk-group-heading]]:px-2 [&_[cmdk-group-heading]]:py-1.5 [&_[cmdk-group-heading]]:text-xs [&_[cmdk-group-heading]]:font-medium [&_[cmdk-group-heading]]:text-muted-foreground"
          >
            {PALETTE_ENTRIES.filter((entry) => entry.group === group).map((entry) => (
              <Command.Item
                key={entry.label}
                value={entry.label}
                onSelect={() => select(entry)}
                className="flex cursor-pointer items-center justify-between rounded-lg px-3 py-2 text-sm data-[selected=true]:bg-accent data-[selected=true]:text-accent-foreground"
              >
                <span>{fixedEnglish(entry.label)}</span>
                <span className="text-xs text-muted-foreground">{entry.shortcutLabel}</span>
              </Command.Item>
            ))}
          </Command.Group>
        ))}
      </Command.List>
    </Command.Dialog>
  );
}
