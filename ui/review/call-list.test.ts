import type { CallRecord } from "../api/calls";
import type { ActionItem } from "../api/call-types";
import { groupByDay, tabBadges, toListItem, visibleList, type FilterTab, type VisibleListInput } from "./call-list";

const item = (completed: boolean): ActionItem => ({ id: `a${Math.random()}`, content: "x", source: "manual", completed, createdAt: 0 });

describe("toListItem", () => {
  it.each<[string, CallRecord, Partial<ReturnType<typeof toListItem>>]>([
    ["defaults of an empty record", { id: "1" }, { title: "Untitled Call", duration: 0, health: 50, summary: "No summary available", actionItems: 0, goalsTotal: 0, needsReview: false, date: null }],
    ["health 0 reads as 50", { id: "1", dealHealth: 0 }, { health: 50 }],
    ["open items, completed goals", { id: "1", actionItems: [item(false), item(true), item(false)], goals: [{ id: "g", content: "c", completed: true }, { id: "h", content: "d", completed: false }] }, { actionItems: 2, goalsAchieved: 1, goalsTotal: 2 }],
    ["completed without overview needs review", { id: "1", status: "COMPLETED", summary: { keyMoments: [] } }, { needsReview: true }],
    ["processing without overview does not", { id: "1", status: "PROCESSING" }, { needsReview: false }],
    ["an unreadable start has no date", { id: "1", startedAt: "yesterday-ish" }, { date: null }],
  ])("%s", (_name, record, expected) => {
    expect(toListItem(record, new Set())).toMatchObject(expected);
  });
});

describe("visibleList", () => {
  const now = new Date("2026-06-10T12:00:00Z");
  const calls: CallRecord[] = [
    { id: "a", title: "Acme discovery", startedAt: "2026-06-10T09:00:00Z", actionItems: [item(false)], summary: { overview: "Budget agreed" } },
    { id: "b", title: "", startedAt: "2026-06-01T09:00:00Z", status: "COMPLETED" },
    { id: "c", title: "Globex demo", startedAt: "2026-06-09T09:00:00Z", summary: { overview: "Needs integrations" } },
  ];
  const base: VisibleListInput = { calls, pinned: new Set(["c"]), tab: "all", searchText: "", aiSearch: false, debouncedQuery: "", now };
  const search = { calls: [calls[2], calls[0]], scores: [90, 40], reasons: ["title", "summary"] };
  const ids = (input: Partial<VisibleListInput>) => visibleList({ ...base, ...input }).map((entry) => entry.id);

  it.each<[string, Partial<VisibleListInput>, string[]]>([
    ["all in server order", {}, ["a", "b", "c"]],
    ["open actions", { tab: "actions" }, ["a"]],
    ["needing review", { tab: "review" }, ["b"]],
    ["the last 7 × 24 hours", { tab: "week" }, ["a", "c"]],
    ["local text in title or summary, any case", { searchText: "BUDGET" }, ["a"]],
    ["the derived texts match too", { searchText: "untitled" }, ["b"]],
    ["tab and text together", { tab: "week", searchText: "demo" }, ["c"]],
    ["AI on: no text filter before the answer", { aiSearch: true, searchText: "zzz", debouncedQuery: "zzz", tab: "week" }, ["a", "c"]],
    ["AI answer in server order, tab ignored", { aiSearch: true, searchText: "x", debouncedQuery: "x", tab: "review", searchResult: search }, ["c", "a"]],
    ["AI answer ignored while the query is blank", { aiSearch: true, debouncedQuery: " ", searchResult: search }, ["a", "b", "c"]],
    ["AI off filters locally at once", { aiSearch: false, searchText: "globex", debouncedQuery: "globex", searchResult: search }, ["c"]],
  ])("%s", (_name, input, expected) => {
    expect(ids(input)).toEqual(expected);
  });

  it("pairs AI scores and reasons by index and recomputes pins", () => {
    const items = visibleList({ ...base, aiSearch: true, searchText: "x", debouncedQuery: "x", searchResult: search });
    expect(items.map(({ id, aiScore, aiReason, isPinned }) => [id, aiScore, aiReason, isPinned])).toEqual([
      ["c", 90, "title", true],
      ["a", 40, "summary", false],
    ]);
  });

  it("counts badges over all calls whatever the search", () => {
    const badges: Record<FilterTab, number> = tabBadges(calls, now);
    expect(badges).toEqual({ all: 3, actions: 1, review: 1, week: 2 });
  });
});

describe("groupByDay in a zone with clock changes", () => {
  const zone = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = "America/New_York";
  });
  afterAll(() => {
    process.env.TZ = zone;
  });

  const at = (iso: string) => ({ ...toListItem({ id: iso, startedAt: iso }, new Set()) });
  const groupOf = (now: string, started: string) => groupByDay([at(started)], new Date(now))[0].group;

  it.each([
    // The day after spring forward: yesterday was 23 hours long.
    ["2026-03-09T10:00:00-04:00", "2026-03-09T00:00:00-04:00", "Today"],
    ["2026-03-09T10:00:00-04:00", "2026-03-08T00:00:00-05:00", "Yesterday"],
    ["2026-03-09T10:00:00-04:00", "2026-03-07T23:30:00-05:00", "This Week"],
    // The day after fall back: yesterday was 25 hours long.
    ["2026-11-02T10:00:00-05:00", "2026-11-01T00:30:00-04:00", "Yesterday"],
    ["2026-11-02T10:00:00-05:00", "2026-11-01T23:59:00-05:00", "Yesterday"],
    // Seven calendar days back from today's midnight is still this week; a minute before is not.
    ["2026-11-02T10:00:00-05:00", "2026-10-26T00:00:00-04:00", "This Week"],
    ["2026-11-02T10:00:00-05:00", "2026-10-25T23:59:00-04:00", "Earlier"],
  ])("now %s, started %s -> %s", (now, started, group) => {
    expect(groupOf(now, started)).toBe(group);
  });

  it("keeps group order, drops empty groups and puts a call without a date under Earlier", () => {
    const now = new Date("2026-03-09T10:00:00-04:00");
    const items = [at("2026-01-01T00:00:00Z"), toListItem({ id: "none" }, new Set()), at("2026-03-09T08:00:00-04:00")];
    expect(groupByDay(items, now).map(({ group, items: rows }) => [group, rows.map((row) => row.id)])).toEqual([
      ["Today", ["2026-03-09T08:00:00-04:00"]],
      ["Earlier", ["2026-01-01T00:00:00Z", "none"]],
    ]);
  });

  it("the week tab counts back from the present moment across a clock change", () => {
    const now = new Date("2026-03-09T10:00:00-04:00");
    const calls = [{ id: "in", startedAt: "2026-03-02T10:30:00-05:00" }, { id: "out", startedAt: "2026-03-02T08:30:00-05:00" }];
    expect(tabBadges(calls, now).week).toBe(1);
  });
});
