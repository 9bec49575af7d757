// The library's list: the Pinned section, then the day groups with their open/closed headers.
//
// Every loaded call keeps its card in the document; the search and the tabs only hide the cards
// they leave out (`hidden`: out of layout, the Tab order and what a screen reader reads). A
// keystroke then changes a few attributes and counts instead of building and tearing down
// cards, and a focused card that still matches keeps its element and its focus. Memoised, so a
// keystroke's urgent render (the search box) stops at this component.
import { memo, type ComponentType } from "react";
import { ChevronDown, ChevronRight, Pin } from "lucide-react";
import { fixedEnglish } from "../i18n/fixed-english";
import type { CallListItem, ListLayout } from "./call-list";
import { GroupCallCard, PinnedCallCard, type CallCardProps } from "./LibraryCallCard";

export interface LibraryCallListProps {
  layout: ListLayout;
  /** The ids the filters let through; every card is shown when absent. */
  shown?: ReadonlySet<string>;
  /** The whole list out of sight (nothing matches; the empty state stands in its place). */
  hidden?: boolean;
  closedGroups: ReadonlySet<string>;
  onToggleGroup(group: string): void;
  onOpen(id: string): void;
  onTogglePin(id: string): void;
  onDelete(item: CallListItem): void;
}

export const LibraryCallList = memo(function LibraryCallList({
  layout,
  shown,
  hidden = false,
  closedGroups,
  onToggleGroup,
  onOpen,
  onTogglePin,
  onDelete,
}: LibraryCallListProps) {
  const isShown = (item: CallListItem) => !shown || shown.has(item.id);
  const pinnedShown = layout.pinned.filter(isShown).length;
  const cards = (items: readonly CallListItem[], Card: ComponentType<CallCardProps>) =>
    items.map((item) => (
      <Card key={item.id} item={item} hidden={!isShown(item)} onOpen={onOpen} onTogglePin={onTogglePin} onDelete={onDelete} />
    ));
  return (
    <div className="flex flex-col gap-6" data-testid="call-list" hidden={hidden}>
      {layout.pinned.length > 0 && (
        <section hidden={pinnedShown === 0}>
          <h2 className="mb-2 flex items-center gap-2 text-sm font-semibold text-muted-foreground">
            <Pin className="h-4 w-4" aria-hidden />
            {fixedEnglish(`Pinned (${pinnedShown})`)}
          </h2>
          <ul className="flex flex-col gap-2">
            {cards(layout.pinned, PinnedCallCard)}
          </ul>
        </section>
      )}
      {layout.groups.map(({ group, items }) => {
        const isOpen = !closedGroups.has(group);
        const Chevron = isOpen ? ChevronDown : ChevronRight;
        const count = items.filter(isShown).length;
        return (
          <section key={group} hidden={count === 0}>
            <button
              type="button"
              aria-expanded={isOpen}
              onClick={() => onToggleGroup(group)}
              className="mb-2 flex items-center gap-1 text-sm font-semibold text-muted-foreground hover:text-foreground"
            >
              <Chevron className="h-4 w-4" aria-hidden />
              {group} <span className="font-normal">({count})</span>
            </button>
            {isOpen && (
              <ul className="flex flex-col gap-2">
                {cards(items, GroupCallCard)}
              </ul>
            )}
          </section>
        );
      })}
    </div>
  );
});
