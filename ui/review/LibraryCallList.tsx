// The library's list: the Pinned section, then the day groups with their open/closed headers.
// Memoised, so a keystroke's urgent render (the search box) stops at this component and the
// list is drawn only when its deferred items change.
import { memo } from "react";
import { ChevronDown, ChevronRight, Pin } from "lucide-react";
import { fixedEnglish } from "../i18n/fixed-english";
import type { CallListItem, DayGroup } from "./call-list";
import { GroupCallCard, PinnedCallCard } from "./LibraryCallCard";

export interface LibraryCallListProps {
  pinnedItems: readonly CallListItem[];
  groups: ReadonlyArray<{ group: DayGroup; items: readonly CallListItem[] }>;
  closedGroups: ReadonlySet<string>;
  onToggleGroup(group: string): void;
  onOpen(id: string): void;
  onTogglePin(id: string): void;
  onDelete(item: CallListItem): void;
}

export const LibraryCallList = memo(function LibraryCallList({
  pinnedItems,
  groups,
  closedGroups,
  onToggleGroup,
  onOpen,
  onTogglePin,
  onDelete,
}: LibraryCallListProps) {
  return (
    <div className="flex flex-col gap-6" data-testid="call-list">
      {pinnedItems.length > 0 && (
        <section>
          <h2 className="mb-2 flex items-center gap-2 text-sm font-semibold text-muted-foreground">
            <Pin className="h-4 w-4" aria-hidden />
            {fixedEnglish(`Pinned (${pinnedItems.length})`)}
          </h2>
          <ul className="flex flex-col gap-2">
            {pinnedItems.map((item) => (
              <PinnedCallCard key={item.id} item={item} onOpen={onOpen} onTogglePin={onTogglePin} onDelete={onDelete} />
            ))}
          </ul>
        </section>
      )}
      {groups.map(({ group, items }) => {
        const isOpen = !closedGroups.has(group);
        const Chevron = isOpen ? ChevronDown : ChevronRight;
        return (
          <section key={group}>
            <button
              type="button"
              aria-expanded={isOpen}
              onClick={() => onToggleGroup(group)}
              className="mb-2 flex items-center gap-1 text-sm font-semibold text-muted-foreground hover:text-foreground"
            >
              <Chevron className="h-4 w-4" aria-hidden />
              {group} <span className="font-normal">({items.length})</span>
            </button>
            {isOpen && (
              <ul className="flex flex-col gap-2">
                {items.map((item) => (
                  <GroupCallCard key={item.id} item={item} onOpen={onOpen} onTogglePin={onTogglePin} onDelete={onDelete} />
                ))}
              </ul>
            )}
          </section>
        );
      })}
    </div>
  );
});
