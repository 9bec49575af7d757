// The call library at "/library": pinned calls, tabs with badges, day groups, local and AI search.
import { startTransition, useCallback, useMemo, useState } from "react";
import { useNavigate } from "react-router-dom";
import { useTranslation } from "react-i18next";
import { CheckCircle, Clock, Phone, Plus, RefreshCw, Target } from "lucide-react";
import clsx from "clsx";
import { useNow } from "../common/use-now";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { arrangeList, badgesOf, filterIndexed, indexCalls, libraryTotals, showsAiAnswer, type CallListItem, type FilterTab } from "./call-list";
import { LIBRARY_PAGE_SIZE, useCallList, useCallSearch, useDeleteCall } from "./call-queries";
import { usePinnedCalls } from "./pinned-calls";
import { useDebouncedValue } from "./use-debounced-value";
import { LibrarySearchBox } from "./LibrarySearchBox";
import { LibraryCallList } from "./LibraryCallList";
import { DeleteCallDialog } from "./DeleteCallDialog";
import { reviewText } from "./review-texts";

export const SEARCH_DEBOUNCE_MS = 500;
const ID_SEPARATOR = "\u0000";

const TABS: Array<{ id: FilterTab; label: string; icon: typeof Phone }> = [
  { id: "all", label: fixedEnglish("All Calls"), icon: Phone },
  { id: "actions", label: fixedEnglish("Has Actions"), icon: CheckCircle },
  { id: "review", label: fixedEnglish("Needs Review"), icon: Target },
  { id: "week", label: fixedEnglish("This Week"), icon: Clock },
];

export function CallLibraryScreen() {
  const { t } = useTranslation("library");
  const language = useUiLanguage();
  const navigate = useNavigate();
  // The box shows each keystroke at once; the list follows in a render that a further
  // keystroke may interrupt, so typing never waits for the cards. The clear button empties
  // the list's text at once: the whole list is back in the same frame as the empty box.
  const [search, setSearch] = useState("");
  const typeSearch = useCallback((text: string) => startTransition(() => setSearch(text)), []);
  const clearSearch = useCallback(() => setSearch(""), []);
  const [aiSearch, setAiSearch] = useState(false);
  const [tab, setTab] = useState<FilterTab>("all");
  const [deleteTarget, setDeleteTarget] = useState<CallListItem | null>(null);
  const [closedGroups, setClosedGroups] = useState<ReadonlySet<string>>(new Set());
  const { pinned, toggle, unpin } = usePinnedCalls();
  const debouncedQuery = useDebouncedValue(search, SEARCH_DEBOUNCE_MS);

  const list = useCallList({ limit: LIBRARY_PAGE_SIZE });
  const searchQuery = useCallSearch(debouncedQuery, aiSearch);
  const deletion = useDeleteCall();
  const calls = useMemo(() => list.data ?? [], [list.data]);
  const indexed = useMemo(() => indexCalls(calls, pinned), [calls, pinned]);

  // "now" moves once a minute and with each loaded list, so the week rule and the day groups
  // keep up with a page left open, yet stay put while the user types. The cards' relative
  // times follow a clock of their own.
  const loadedAt = list.dataUpdatedAt;
  const clock = useNow();
  const now = useMemo(() => new Date(Math.max(clock.getTime(), loadedAt)), [clock, loadedAt]);
  const badges = useMemo(() => badgesOf(indexed, now), [indexed, now]);
  // The loaded calls are laid out once per list (and clock); the tab and the search only say
  // which of their cards are shown. An AI search's answer is a ranked list of its own.
  const loadedLayout = useMemo(() => arrangeList(indexed.map(({ item }) => item), now), [indexed, now]);
  const view = useMemo(() => {
    const filter = { pinned, tab, searchText: search, aiSearch, debouncedQuery, searchResult: searchQuery.data, now };
    const items = filterIndexed(indexed, filter);
    if (showsAiAnswer(filter)) return { items, layout: arrangeList(items, now), shownIds: undefined };
    return { items, layout: loadedLayout, shownIds: items.map((item) => item.id).join(ID_SEPARATOR) };
  }, [now, indexed, loadedLayout, pinned, tab, search, aiSearch, debouncedQuery, searchQuery.data]);
  // The same cards shown keep the same set, so a keystroke that changes nothing in the list
  // (one more letter of a word no call holds) does not draw the list again.
  const shownIds = view.shownIds;
  const shown = useMemo(
    () => (shownIds === undefined ? undefined : new Set(shownIds === "" ? [] : shownIds.split(ID_SEPARATOR))),
    [shownIds],
  );

  const totals = libraryTotals(calls);
  const firstLoad = list.isPending;
  const searching = aiSearch && searchQuery.isFetching;
  const open = useCallback((id: string) => navigate(`/call/${encodeURIComponent(id)}`), [navigate]);
  const newCall = () => navigate("/call");

  const confirmDelete = () => {
    if (!deleteTarget) return;
    const id = deleteTarget.id;
    deletion.mutate(id, {
      onSuccess: () => unpin(id),
      onSettled: () => setDeleteTarget(null),
    });
  };

  const toggleGroup = useCallback(
    (group: string) =>
      setClosedGroups((current) => {
        const next = new Set(current);
        if (next.has(group)) next.delete(group);
        else next.add(group);
        return next;
      }),
    [],
  );

  return (
    <div className="mx-auto flex w-full max-w-5xl flex-col gap-5 px-8 py-8">
      <header className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold tracking-tight">{t("title")}</h1>
          <p className="mt-1 text-sm text-muted-foreground">
            {fixedEnglish(`${totals.calls} calls · ${totals.pendingActions} pending actions`)}
          </p>
        </div>
        <div className="flex items-center gap-2">
          <button
            type="button"
            onClick={() => void list.refetch()}
            disabled={firstLoad}
            className="flex items-center gap-2 rounded-lg border border-border bg-card px-3 py-2 text-sm font-medium hover:bg-muted disabled:opacity-60"
          >
            <RefreshCw className={clsx("h-4 w-4", firstLoad && "animate-spin")} aria-hidden />
            {t("common:actions.refresh")}
          </button>
          <button
            type="button"
            onClick={newCall}
            className="flex items-center gap-2 rounded-lg bg-primary px-3 py-2 text-sm font-semibold text-primary-foreground hover:brightness-105"
          >
            <Plus className="h-4 w-4" aria-hidden />
            {fixedEnglish("New Call")}
          </button>
        </div>
      </header>

      <LibrarySearchBox
        placeholder={t("search.placeholder")}
        searching={searching}
        aiSearch={aiSearch}
        onType={typeSearch}
        onClear={clearSearch}
        onToggleAi={() => setAiSearch((on) => !on)}
      />

      <nav className="flex flex-wrap gap-2" aria-label={reviewText(language, "filters")}>
        {TABS.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            aria-pressed={tab === id}
            onClick={() => setTab(id)}
            className={clsx(
              "flex items-center gap-2 rounded-lg px-3 py-1.5 text-sm font-medium transition-colors",
              tab === id ? "bg-primary text-primary-foreground" : "border border-border bg-card text-muted-foreground hover:text-foreground",
            )}
          >
            <Icon className="h-4 w-4" aria-hidden />
            {label}
            <span
              className={clsx(
                "rounded-full px-1.5 text-xs tabular-nums",
                tab === id ? "bg-primary-foreground/20" : "bg-muted text-foreground",
              )}
            >
              {badges[id]}
            </span>
          </button>
        ))}
      </nav>

      {list.error && (
        <div role="alert" className="flex items-center justify-between gap-4 rounded-xl border border-red-500/30 bg-red-500/10 px-4 py-3 text-sm text-red-700 dark:text-red-300">
          <span>{list.error.message}</span>
          <button type="button" onClick={() => void list.refetch()} className="rounded-md border border-current/30 px-3 py-1 font-medium">
            {fixedEnglish("Try Again")}
          </button>
        </div>
      )}

      {firstLoad ? (
        <ul className="flex flex-col gap-2" aria-busy="true">
          {[0, 1, 2, 3].map((row) => (
            <li key={row} className="h-20 animate-pulse rounded-xl bg-muted" />
          ))}
        </ul>
      ) : (
        <>
          <LibraryCallList
            layout={view.layout}
            shown={shown}
            hidden={view.items.length === 0}
            closedGroups={closedGroups}
            onToggleGroup={toggleGroup}
            onOpen={open}
            onTogglePin={toggle}
            onDelete={setDeleteTarget}
          />
          {view.items.length === 0 && <EmptyState filtered={search !== ""} onRecord={newCall} />}
        </>
      )}

      <DeleteCallDialog
        title={deleteTarget?.title ?? null}
        deleting={deletion.isPending}
        onCancel={() => setDeleteTarget(null)}
        onConfirm={confirmDelete}
      />
    </div>
  );
}

function EmptyState({ filtered, onRecord }: { filtered: boolean; onRecord(): void }) {
  return (
    <div className="flex flex-col items-center gap-3 rounded-2xl border border-dashed border-border px-6 py-14 text-center">
      <div className="flex h-12 w-12 items-center justify-center rounded-full bg-primary/10 text-primary">
        <Phone className="h-6 w-6" aria-hidden />
      </div>
      <h2 className="text-lg font-semibold">{fixedEnglish(filtered ? "No calls found" : "Your library is empty")}</h2>
      <p className="max-w-sm text-sm text-muted-foreground">
        {fixedEnglish(
          filtered
            ? "Try a different search term or adjust your filters"
            : "Start recording your sales calls to build your library and unlock AI-powered insights",
        )}
      </p>
      <button
        type="button"
        onClick={onRecord}
        className="mt-2 rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-primary-foreground hover:brightness-105"
      >
        {fixedEnglish("Record Your First Call")}
      </button>
    </div>
  );
}

