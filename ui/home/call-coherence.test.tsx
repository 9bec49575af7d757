// Changes made to one call on different screens must never undo each other: whichever screen
// made the last change, the server ends up holding every change, and every cached view shows it.
import { signedInService } from "../shell/testing/signed-in-service";
import { QueryClientProvider, QueryObserver, type QueryClient } from "@tanstack/react-query";
import { renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import type { ActionItem } from "../api/call-types";
import { listCalls, type CallRecord } from "../api/calls";
import { testQueryClient } from "../review/testing/render-review";
import { useCallDetail } from "../review/use-call-detail";
import { queryKeys } from "../shell/query-keys";
import { ActionCompleter } from "./action-completer";

const LIST_KEY = queryKeys.calls.list({ limit: 50 });
const item = (id: string, source: ActionItem["source"] = "manual"): ActionItem => ({
  id,
  content: id,
  source,
  completed: false,
  createdAt: 1,
});

const service = signedInService();
let stored: CallRecord;

beforeEach(async () => {
  stored = { id: "c1", title: "Intro", actionItems: [item("x"), item("y"), item("old", "ai_suggested")] };
  // A service holding one call: PATCH replaces the fields sent, analysis replaces the suggestions.
  service.server.respond((request) => {
    if (request.method === "GET" && request.url.startsWith("/api/calls?")) return { body: { calls: [stored] } };
    if (request.method === "GET") return { body: { call: stored } };
    if (request.url.endsWith("/analyze")) {
      const kept = (stored.actionItems ?? []).filter((entry) => entry.source === "manual");
      stored = { ...stored, actionItems: [...kept, item("new", "ai_suggested")] };
      return { body: { summary: {}, call: stored } };
    }
    stored = { ...stored, ...JSON.parse(request.body) };
    return { body: { call: stored } };
  });
});

type Page = ReturnType<typeof useCallDetail>;
type Step = (screens: { page: () => Promise<Page>; home: ActionCompleter }) => Promise<unknown>;

const onPage = (change: (page: Page) => Promise<unknown>): Step => async ({ page }) => change(await page());
const tickOnPage = (id: string) => onPage((page) => page.toggleActionItem(id));
const tickOnHome = (id: string): Step => ({ home }) => home.complete("c1", id);

const done = (call: CallRecord | undefined) => (call?.actionItems ?? []).filter((entry) => entry.completed).map((entry) => entry.id);
const ids = (call: CallRecord | undefined) => (call?.actionItems ?? []).map((entry) => entry.id);

async function screens(client: QueryClient) {
  const observer = new QueryObserver(client, { queryKey: LIST_KEY, queryFn: () => listCalls({ limit: 50 }).then((r) => r.calls) });
  const stop = observer.subscribe(() => {});
  await vi.waitFor(() => expect(observer.getCurrentResult().data).toBeDefined());
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  const page = async () => {
    const { result } = renderHook(() => useCallDetail("c1"), { wrapper });
    await vi.waitFor(() => expect(result.current.call).not.toBeNull());
    return result.current;
  };
  return { page, home: new ActionCompleter(client, LIST_KEY), stop };
}

describe("one call changed on the call page and on Home", () => {
  it.each<[string, Step[], { done: string[]; items: string[]; title: string }]>([
    ["tick on the page, then on Home", [tickOnPage("x"), tickOnHome("y")], { done: ["x", "y"], items: ["x", "y", "old"], title: "Intro" }],
    ["tick on Home, then on the page", [tickOnHome("y"), tickOnPage("x")], { done: ["x", "y"], items: ["x", "y", "old"], title: "Intro" }],
    [
      "re-analysis on the page, then ticking the replaced suggestion on Home",
      [onPage((page) => page.reanalyze()), tickOnHome("old")],
      { done: [], items: ["x", "y", "new"], title: "Intro" },
    ],
    [
      "re-analysis on the page, then a tick on Home",
      [onPage((page) => page.reanalyze()), tickOnHome("x")],
      { done: ["x"], items: ["x", "y", "new"], title: "Intro" },
    ],
    ["rename on the page, then a tick on Home", [onPage((page) => page.saveTitle("Renamed")), tickOnHome("y")], { done: ["y"], items: ["x", "y", "old"], title: "Renamed" }],
  ])("%s keeps every change on the server and in the cached list", async (_case, steps, expected) => {
    const client = testQueryClient();
    const { page, home, stop } = await screens(client);
    for (const step of steps) await step({ page, home });

    expect({ done: done(stored), items: ids(stored), title: stored.title }).toEqual(expected);
    await vi.waitFor(() => {
      const cached = client.getQueryData<CallRecord[]>(LIST_KEY)?.[0];
      expect({ done: done(cached), items: ids(cached), title: cached?.title }).toEqual(expected);
    });
    stop();
  });
});
