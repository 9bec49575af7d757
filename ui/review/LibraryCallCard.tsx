// The two card shapes of the library: a pinned call and a call in a day group.
import { memo, type MouseEvent } from "react";
import { ArrowDown, ArrowUp, Phone, Pin, PinOff, Sparkles, Trash2 } from "lucide-react";
import clsx from "clsx";
import { formatDuration } from "../common/format-duration";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { healthBand, type CallListItem } from "./call-list";
import { RelativeTime } from "./RelativeTime";
import { reviewText } from "./review-texts";

export interface CallCardProps {
  item: CallListItem;
  /** Left out by the search or the tab: kept in the document, out of sight and out of reach. */
  hidden?: boolean;
  onOpen(id: string): void;
  onTogglePin(id: string): void;
  onDelete(item: CallListItem): void;
}

const BAR = { good: "bg-emerald-500", fair: "bg-amber-500", poor: "bg-red-500" } as const;
const BADGE = {
  good: "bg-green-500/15 text-green-700 dark:text-green-400",
  fair: "bg-yellow-500/15 text-yellow-700 dark:text-yellow-400",
  poor: "bg-red-500/15 text-red-700 dark:text-red-400",
} as const;

function When({ item }: { item: CallListItem }) {
  return item.date ? <RelativeTime date={item.date} /> : "—";
}

function HoverActions({ item, onTogglePin, onDelete }: Pick<CallCardProps, "item" | "onTogglePin" | "onDelete">) {
  const stop = (action: () => void) => (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
  const pinLabel = fixedEnglish(item.isPinned ? "Unpin" : "Pin");
  const deleteLabel = fixedEnglish("Delete call");
  return (
    <div className="flex shrink-0 items-center gap-1 opacity-0 transition-opacity group-focus-within:opacity-100 group-hover:opacity-100">
      <button
        type="button"
        title={pinLabel}
        aria-label={pinLabel}
        onClick={stop(() => onTogglePin(item.id))}
        className="rounded-md p-1.5 text-muted-foreground hover:bg-muted hover:text-foreground"
      >
        {item.isPinned ? <PinOff className="h-4 w-4" /> : <Pin className="h-4 w-4" />}
      </button>
      <button
        type="button"
        title={deleteLabel}
        aria-label={deleteLabel}
        onClick={stop(() => onDelete(item))}
        className="rounded-md p-1.5 text-muted-foreground hover:bg-destructive/10 hover:text-destructive"
      >
        <Trash2 className="h-4 w-4" />
      </button>
    </div>
  );
}

function cardProps(item: CallListItem, hidden: boolean | undefined, onOpen: (id: string) => void) {
  return {
    hidden,
    role: "link" as const,
    tabIndex: 0,
    "data-call-id": item.id,
    onClick: () => onOpen(item.id),
    onKeyDown: (event: React.KeyboardEvent) => {
      if (event.key === "Enter" && event.target === event.currentTarget) onOpen(item.id);
    },
  };
}

function PinnedCard({ item, hidden, onOpen, onTogglePin, onDelete }: CallCardProps) {
  return (
    <li
      {...cardProps(item, hidden, onOpen)}
      className="library-card group relative flex cursor-pointer items-center gap-3 overflow-hidden rounded-xl border border-border bg-card py-3 pr-3 pl-5 transition-colors hover:border-primary/40 focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none"
    >
      <span className={clsx("absolute inset-y-0 left-0 w-1", BAR[healthBand(item.health)])} aria-hidden />
      <Phone className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden />
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm font-medium">{item.title}</p>
        <p className="truncate text-xs text-muted-foreground">{item.summary}</p>
        <p className="mt-1 text-xs text-muted-foreground">
          <When item={item} /> · {formatDuration(item.duration)}
          {item.actionItems > 0 && (
            <>
              {" · "}
              <span className="text-amber-600 dark:text-amber-400">{fixedEnglish(`${item.actionItems} actions`)}</span>
            </>
          )}
        </p>
      </div>
      <HoverActions item={item} onTogglePin={onTogglePin} onDelete={onDelete} />
    </li>
  );
}

function GroupCard({ item, hidden, onOpen, onTogglePin, onDelete }: CallCardProps) {
  const language = useUiLanguage();
  const band = healthBand(item.health);
  const Arrow = item.healthTrend === "up" ? ArrowUp : ArrowDown;
  return (
    <li
      {...cardProps(item, hidden, onOpen)}
      className="library-card group flex cursor-pointer items-center gap-3 rounded-xl border border-border bg-card p-3 transition-colors hover:border-primary/40 focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none"
    >
      <div className="flex h-9 w-9 shrink-0 items-center justify-center rounded-lg bg-primary/10 text-primary">
        <Phone className="h-4 w-4" aria-hidden />
      </div>
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <p className="truncate text-sm font-medium">{item.title}</p>
          {item.isPinned && <Pin className="h-3 w-3 shrink-0 text-primary" aria-label={reviewText(language, "pinned")} />}
          <span className={clsx("flex shrink-0 items-center gap-0.5 rounded-full px-2 py-0.5 text-xs font-medium", BADGE[band])}>
            {Math.round(item.health)}%
            <Arrow className="h-3 w-3" aria-hidden />
          </span>
          {item.aiScore !== undefined && (
            <span
              title={item.aiReason}
              className="flex shrink-0 items-center gap-0.5 rounded-full bg-primary/10 px-2 py-0.5 text-xs font-medium text-primary"
            >
              <Sparkles className="h-3 w-3" aria-hidden />
              {Math.round(item.aiScore)}
            </span>
          )}
        </div>
        <p className="truncate text-xs text-muted-foreground">{item.summary}</p>
        <p className="mt-1 text-xs text-muted-foreground">
          <When item={item} /> · {formatDuration(item.duration)} · {fixedEnglish(`Goals: ${item.goalsAchieved}/${item.goalsTotal}`)}
          {item.actionItems > 0 && (
            <>
              {" · "}
              <span className="text-amber-600 dark:text-amber-400">{fixedEnglish(`${item.actionItems} actions`)}</span>
            </>
          )}
        </p>
      </div>
      <HoverActions item={item} onTogglePin={onTogglePin} onDelete={onDelete} />
    </li>
  );
}

// A card whose shown values did not change is not drawn again, so filtering costs only the
// cards it hides or shows. Items of the loaded list keep their identity; AI results are new
// objects with each answer, hence the field comparison.
function sameCard(before: CallCardProps, after: CallCardProps): boolean {
  if (before.hidden !== after.hidden) return false;
  if (before.onOpen !== after.onOpen || before.onTogglePin !== after.onTogglePin || before.onDelete !== after.onDelete) return false;
  if (before.item === after.item) return true;
  const keys = Object.keys(after.item) as Array<keyof CallListItem>;
  return (
    keys.length === Object.keys(before.item).length &&
    keys.every((key) => (key === "date" ? before.item.date?.getTime() === after.item.date?.getTime() : before.item[key] === after.item[key]))
  );
}

export const PinnedCallCard = memo(PinnedCard, sameCard);
export const GroupCallCard = memo(GroupCard, sameCard);
