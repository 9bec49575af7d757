import { signedInService } from "../shell/testing/signed-in-service";
import { QueryObserver } from "@tanstack/react-query";
import { listCalls, type CallRecord } from "../api/calls";
import type { ActionItem } from "../api/call-types";
import { createQueryClient } from "../shell/query-client";
import { queryKeys } from "../shell/query-keys";
import { ActionCompleter } from "./action-completer";

const LIST_KEY = queryKeys.calls.list({ limit: 50 });
const item = (id: string): ActionItem => ({ id, content: id, source: "manual", completed: false, createdAt: 1 });

const service = signedInService();
let stored: CallRecord[];
let patchGate: Array<() => void>;
let failPatches: boolean;

beforeEach(async () => {
  stored = [{ id: "c1", actionItems: [item("a"), item("b"), item("c")] }, { id: "c2", actionItems: [item("d")] }];
  patchGate = [];
  failPatches = false;
  // The service stores what each update sends; updates wait until the test lets them answer.
  service.server.respond(async (request) => {
    if (request.method === "GET" && request.url.startsWith("/api/calls?")) return { body: { calls: stored } };
    if (request.method === "GET") return { body: { call: stored.find((call) => request.url.endsWith(`/${call.id}`)) } };
    await new Promise<void>((resolve) => patchGate.push(resolve));
    if (failPatches) return { status: 500, body: { error: "Database is down" } };
    const id = request.url.split("/").pop();
    stored = stored.map((call) => (call.id === id ? { ...call, ...JSON.parse(request.body) } : call));
    return { body: { call: stored.find((call) => call.id === id) } };
  });
});

async function setUp() {
  const client = createQueryClient();
  const observer = new QueryObserver(client, { queryKey: LIST_KEY, queryFn: () => listCalls({ limit: 50 }).then((r) => r.calls) });
  const stop = observer.subscribe(() => {});
  await vi.waitFor(() => expect(observer.getCurrentResult().data).toBeDefined());
  const completer = new ActionCompleter(client, LIST_KEY);
  const shown = () =>
    completer
      .overlay(client.getQueryData<CallRecord[]>(LIST_KEY)!)
      .flatMap((call) => call.actionItems!.filter((i) => i.completed).map((i) => i.id));
  return { client, completer, shown, stop };
}

const patches = () => service.server.requests.filter((r) => r.method === "PATCH");
const sentDone = (index: number) =>
  (JSON.parse(patches()[index].body).actionItems as ActionItem[]).filter((i) => i.completed).map((i) => i.id);

async function release(count: number) {
  await vi.waitFor(() => expect(patchGate.length).toBeGreaterThanOrEqual(count));
  patchGate.splice(0).forEach((answer) => answer());
}

describe("ActionCompleter", () => {
  it("sends two quick ticks on one call one after the other, the second carrying both, and never shows either open", async () => {
    const { completer, shown, client, stop } = await setUp();
    const first = completer.complete("c1", "a");
    const other = completer.complete("c2", "d");
    await vi.waitFor(() => expect(patchGate).toHaveLength(2));
    // The second tick comes while the first update is still out.
    const second = completer.complete("c1", "b");
    expect(shown()).toEqual(["a", "b", "d"]);

    // One update per call at a time: c1's second waits for its first; c2 goes out beside it.
    await release(2);
    expect(patches().map((p) => p.url).sort()).toEqual(["/api/calls/c1", "/api/calls/c2"]);
    expect(sentDone(patches().findIndex((p) => p.url === "/api/calls/c1"))).toEqual(["a"]);
    await release(1);
    await Promise.all([first, second, other]);
    expect(patches()).toHaveLength(3);
    expect(sentDone(2)).toEqual(["a", "b"]);
    expect(shown()).toEqual(["a", "b", "d"]);

    // Settled: the lists are fetched again and hold the server's state.
    await vi.waitFor(() => expect(service.server.requests.filter((r) => r.url.startsWith("/api/calls?")).length).toBeGreaterThanOrEqual(2));
    await vi.waitFor(() => expect(client.getQueryData<CallRecord[]>(LIST_KEY)).toEqual(stored));
    expect(shown()).toEqual(["a", "b", "d"]);
    stop();
  });

  it("shows the item open again when its update fails twice, keeping the other tick", async () => {
    const { completer, shown, stop } = await setUp();
    const good = completer.complete("c1", "a");
    await release(1);
    await good;
    failPatches = true;
    const bad = completer.complete("c1", "c");
    expect(shown()).toEqual(["a", "c"]);
    await release(1);
    await release(1);
    await bad;
    expect(patches()).toHaveLength(3);
    expect(sentDone(2)).toEqual(["a", "c"]);
    expect(shown()).toEqual(["a"]);
    stop();
  });

  it("does nothing for an item or call that is not in the list", async () => {
    const { completer, stop } = await setUp();
    await completer.complete("c1", "nope");
    await completer.complete("gone", "a");
    expect(patches()).toHaveLength(0);
    stop();
  });
});
