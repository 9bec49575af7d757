import { QueryObserver } from "@tanstack/react-query";
import { createQueryClient, followWindowFocus, retryDelay } from "./query-client";
import { goalsKey, meetingKey, productKey, queryKeys } from "./query-keys";

describe("query keys", () => {
  it.each([
    [undefined, "empty"],
    [{ company: "", product: "CRM" }, "empty"],
    [{ company: "Acme", product: "" }, "empty"],
    [{ company: "Acme Inc", product: "Rocket CRM", pricing: "x" }, '{"c":"acme inc","p":"rocket crm"}'],
  ])("productKey(%j) = %s", (product, key) => {
    expect(productKey(product)).toBe(key);
  });

  it("builds goal and meeting parts", () => {
    expect(goalsKey([])).toBe("empty");
    expect(goalsKey(["a", "b"])).toBe("a|b");
    expect(meetingKey(null)).toBe("none");
    expect(meetingKey({ meetingTitle: "Demo", attendeeNames: ["Ann", "Bo"] })).toBe("Demo:Ann,Bo");
  });

  it("puts every entry under its prefix", () => {
    expect(queryKeys.calls.list()).toEqual(["calls", "list", {}]);
    expect(queryKeys.calls.search("x", 20).slice(0, 1)).toEqual(queryKeys.calls.all);
    expect(queryKeys.calendar.events()).toEqual(["calendar", "events", {}]);
    expect(queryKeys.ai.prepBrief(null, "general", [], null)).toEqual(["ai", "prepBrief", "empty", "general", "empty", "none"]);
    expect(queryKeys.ai.prepBrief(null, "demo", ["g"], null).slice(0, 4)).toEqual(queryKeys.ai.prepBriefsFor(null, "demo"));
  });
});

describe("cache policy", () => {
  const client = createQueryClient();
  const options = (key: readonly unknown[]) => client.defaultQueryOptions({ queryKey: [...key] });

  it.each([
    [queryKeys.settings.user, { staleTime: 5_000, gcTime: 300_000, retry: 2 }],
    [queryKeys.calls.list({ limit: 100 }), { staleTime: 30_000, gcTime: 300_000 }],
    [queryKeys.calls.search("q", 20), { staleTime: 60_000, gcTime: 300_000 }],
    [queryKeys.ai.prepBrief({ company: "A", product: "B" }, "demo", [], null), { staleTime: 900_000, gcTime: 1_800_000, retry: 2 }],
    [queryKeys.calendar.status, { staleTime: 30_000 }],
    [queryKeys.calendar.events({ days: 1, limit: 1 }), { staleTime: 120_000, gcTime: 600_000, refetchInterval: 300_000 }],
    [queryKeys.calendar.events({ days: 7 }), { staleTime: 60_000, gcTime: 300_000 }],
    [["anything"], { staleTime: 60_000, gcTime: 300_000, retry: 2, refetchOnWindowFocus: true, refetchOnReconnect: true }],
  ])("%j gets %j", (key, expected) => {
    expect(options(key)).toMatchObject(expected);
  });

  it("runs a search only for some text and a brief only with a product", () => {
    const enabled = (key: readonly unknown[]) => {
      const query = client.getQueryCache().build(client, { queryKey: [...key] });
      const rule = options(key).enabled;
      return typeof rule === "function" ? rule(query) : rule ?? true;
    };
    expect(enabled(queryKeys.calls.search("  ", 20))).toBe(false);
    expect(enabled(queryKeys.calls.search("price", 20))).toBe(true);
    expect(enabled(queryKeys.ai.prepBrief(undefined, "general", [], null))).toBe(false);
    expect(enabled(queryKeys.ai.prepBrief({ company: "A", product: "B" }, "general", [], null))).toBe(true);
  });

  it("backs off 1 s, 2 s, 4 s … up to 30 s; mutations retry once", () => {
    expect([0, 1, 2, 3, 4, 5, 9].map(retryDelay)).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000]);
    expect(client.getDefaultOptions().mutations?.retry).toBe(1);
  });
});

describe("window focus", () => {
  const SETTLE = 50;
  let stopFollowing = () => {};
  afterEach(() => {
    stopFollowing();
    vi.useRealTimers();
  });

  it("refetches a stale query when the desktop window regains focus, though the page stayed visible", async () => {
    const client = createQueryClient();
    stopFollowing = followWindowFocus(client);
    client.mount(); // as the provider does
    let fetches = 0;
    const observer = new QueryObserver(client, { queryKey: ["calls", "list", {}], queryFn: async () => ++fetches, staleTime: 0 });
    const stop = observer.subscribe(() => {});
    await vi.waitFor(() => expect(observer.getCurrentResult()).toMatchObject({ data: 1, isFetching: false }));

    window.dispatchEvent(new Event("blur"));
    window.dispatchEvent(new Event("focus"));
    await vi.waitFor(() => expect(fetches).toBe(2));
    expect(document.visibilityState).toBe("visible");
    stop();
    client.unmount();
  });

  it.each([
    ["the next meeting's 5-minute poll", queryKeys.calendar.events({ days: 1, limit: 1 }), false, 5 * 60_000 + SETTLE, 2],
    ["a failed request's retries", ["calls", "list", {}], true, 1_000 + 2_000 + SETTLE, 3],
  ])("keeps %s going while another window has the focus", async (_case, key, failing, wait, expected) => {
    vi.useFakeTimers();
    const client = createQueryClient();
    stopFollowing = followWindowFocus(client);
    client.mount();
    let fetches = 0;
    const queryFn = async () => {
      fetches += 1;
      if (failing) throw new Error("Service unavailable");
      return fetches;
    };
    const stop = new QueryObserver(client, { queryKey: [...key], queryFn }).subscribe(() => {});
    await vi.advanceTimersByTimeAsync(SETTLE);
    window.dispatchEvent(new Event("blur"));
    await vi.advanceTimersByTimeAsync(wait);
    expect(fetches).toBe(expected);
    stop();
    client.unmount();
  });
});
