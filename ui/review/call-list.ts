// The library's derived views of the loaded calls: display items, the visible list, the tab
// badges and the day groups. Pure, so every rule is tested without rendering.
import type { CallRecord, CallSearchResult } from "../api/calls";

export type HealthTrend = "up" | "down";

export interface CallListItem {
  id: string;
  title: string;
  /** Null when the call's start is missing or unreadable. */
  date: Date | null;
  duration: number;
  health: number;
  healthTrend: HealthTrend;
  summary: string;
  actionItems: number;
  goalsAchieved: number;
  goalsTotal: number;
  isPinned: boolean;
  needsReview: boolean;
  aiScore?: number;
  aiReason?: string;
}

export type FilterTab = "all" | "actions" | "review" | "week";
export const FILTER_TABS: readonly FilterTab[] = ["all", "actions", "review", "week"];

export const UNTITLED_CALL = "Untitled Call";
export const NO_SUMMARY = "No summary available";
const WEEK_MS = 7 * 24 * 60 * 60 * 1000;

/** A call's deal health as every screen shows it: 50 when missing or 0. */
export function dealHealthOf(call: Pick<CallRecord, "dealHealth">): number {
  const health = call.dealHealth;
  return typeof health === "number" && Number.isFinite(health) && health !== 0 ? health : 50;
}

/** The start of a call, or null when it is missing or does not parse. */
export function startedAtOf(call: Pick<CallRecord, "startedAt">): Date | null {
  if (typeof call.startedAt !== "string" || call.startedAt === "") return null;
  const date = new Date(call.startedAt);
  return Number.isNaN(date.getTime()) ? null : date;
}

export function toListItem(call: CallRecord, pinned: ReadonlySet<string>): CallListItem {
  const actionItems = Array.isArray(call.actionItems) ? call.actionItems : [];
  const goals = Array.isArray(call.goals) ? call.goals : [];
  const overview = call.summary?.overview;
  return {
    id: call.id,
    title: call.title || UNTITLED_CALL,
    date: startedAtOf(call),
    duration: typeof call.duration === "number" && Number.isFinite(call.duration) ? call.duration : 0,
    health: dealHealthOf(call),
    healthTrend: "up",
    summary: overview || NO_SUMMARY,
    actionItems: actionItems.filter((item) => !item.completed).length,
    goalsAchieved: goals.filter((goal) => goal.completed).length,
    goalsTotal: goals.length,
    isPinned: pinned.has(call.id),
    needsReview: call.status === "COMPLETED" && !overview,
  };
}

function inLastWeek(item: CallListItem, now: Date): boolean {
  return item.date !== null && item.date.getTime() > now.getTime() - WEEK_MS;
}

const TAB_RULES: Record<FilterTab, (item: CallListItem, now: Date) => boolean> = {
  all: () => true,
  actions: (item) => item.actionItems > 0,
  review: (item) => item.needsReview,
  week: inLastWeek,
};

/**
 * A loaded call as the library shows and searches it. The lower-cased texts are made once per
 * loaded list, so a keystroke in the search box only compares strings.
 */
export interface IndexedCall {
  item: CallListItem;
  title: string;
  summary: string;
}

export function indexCalls(calls: readonly CallRecord[], pinned: ReadonlySet<string>): IndexedCall[] {
  return calls.map((call) => {
    const item = toListItem(call, pinned);
    return { item, title: item.title.toLowerCase(), summary: item.summary.toLowerCase() };
  });
}

export interface ListFilter {
  pinned: ReadonlySet<string>;
  tab: FilterTab;
  searchText: string;
  aiSearch: boolean;
  debouncedQuery: string;
  /** The server's answer to the debounced query, once it has come. */
  searchResult?: CallSearchResult;
  now: Date;
}

export interface VisibleListInput extends ListFilter {
  calls: readonly CallRecord[];
}

/** Whether the list shows the server's answer to an AI search (its own items, ranked) rather than the loaded calls. */
export function showsAiAnswer(filter: Pick<ListFilter, "aiSearch" | "debouncedQuery" | "searchResult">): boolean {
  return filter.aiSearch && filter.debouncedQuery.trim() !== "" && filter.searchResult !== undefined;
}

/** The visible list out of calls indexed once with `indexCalls`. */
export function filterIndexed(indexed: readonly IndexedCall[], filter: ListFilter): CallListItem[] {
  const { pinned, searchResult } = filter;
  if (showsAiAnswer(filter) && searchResult) {
    return searchResult.calls.map((call, index) => ({
      ...toListItem(call, pinned),
      aiScore: searchResult.scores[index],
      aiReason: searchResult.reasons[index],
    }));
  }
  const rule = TAB_RULES[filter.tab];
  const needle = filter.aiSearch ? "" : filter.searchText.toLowerCase();
  const items: CallListItem[] = [];
  for (const entry of indexed) {
    if (!rule(entry.item, filter.now)) continue;
    if (needle !== "" && !entry.title.includes(needle) && !entry.summary.includes(needle)) continue;
    items.push(entry.item);
  }
  return items;
}

export function visibleList(input: VisibleListInput): CallListItem[] {
  return filterIndexed(indexCalls(input.calls, input.pinned), input);
}

export function tabBadges(calls: readonly CallRecord[], now: Date): Record<FilterTab, number> {
  return badgesOf(indexCalls(calls, new Set()), now);
}

/** The tab badges over every indexed call, whatever the search. */
export function badgesOf(indexed: readonly IndexedCall[], now: Date): Record<FilterTab, number> {
  const count = (tab: FilterTab) => indexed.filter(({ item }) => TAB_RULES[tab](item, now)).length;
  return { all: indexed.length, actions: count("actions"), review: count("review"), week: count("week") };
}

export type DayGroup = "Today" | "Yesterday" | "This Week" | "Earlier";
export const DAY_GROUPS: readonly DayGroup[] = ["Today", "Yesterday", "This Week", "Earlier"];

/**
 * Splits items by local calendar day. The bounds are real local midnights (not "midnight minus
 * 24 hours"), so the day a clock change falls on still groups by the calendar.
 */
export function groupByDay(items: readonly CallListItem[], now: Date): Array<{ group: DayGroup; items: CallListItem[] }> {
  const midnight = (daysBack: number) =>
    new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysBack).getTime();
  const bounds: Array<[DayGroup, number]> = [
    ["Today", midnight(0)],
    ["Yesterday", midnight(1)],
    ["This Week", midnight(7)],
  ];
  const groups = new Map<DayGroup, CallListItem[]>(DAY_GROUPS.map((group) => [group, []]));
  for (const item of items) {
    const time = item.date?.getTime();
    const found = time === undefined ? undefined : bounds.find(([, start]) => time >= start);
    groups.get(found ? found[0] : "Earlier")!.push(item);
  }
  return DAY_GROUPS.filter((group) => groups.get(group)!.length > 0).map((group) => ({
    group,
    items: groups.get(group)!,
  }));
}

export interface ListLayout {
  pinned: CallListItem[];
  groups: Array<{ group: DayGroup; items: CallListItem[] }>;
}

/** Where each item sits in the list: the Pinned section first, the rest by day. */
export function arrangeList(items: readonly CallListItem[], now: Date): ListLayout {
  const { pinned, rest } = splitPinned(items);
  return { pinned, groups: groupByDay(rest, now) };
}

export function splitPinned(items: readonly CallListItem[]): { pinned: CallListItem[]; rest: CallListItem[] } {
  return { pinned: items.filter((item) => item.isPinned), rest: items.filter((item) => !item.isPinned) };
}

/** The header's totals: loaded calls and their open action items. */
export function libraryTotals(calls: readonly CallRecord[]): { calls: number; pendingActions: number } {
  const pendingActions = calls.reduce(
    (sum, call) => sum + (Array.isArray(call.actionItems) ? call.actionItems.filter((item) => !item.completed).length : 0),
    0,
  );
  return { calls: calls.length, pendingActions };
}

/** Colour band of a health figure: 70 and up, 40 and up, below. */
export type HealthBand = "good" | "fair" | "poor";
export function healthBand(health: number): HealthBand {
  return health >= 70 ? "good" : health >= 40 ? "fair" : "poor";
}
