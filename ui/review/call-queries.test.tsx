import { act, renderHook, waitFor } from "@testing-library/react";
import { QueryClientProvider } from "@tanstack/react-query";
import type { ReactNode } from "react";
import type { Reply } from "../common/testing/loopback-server";
import { signedInService } from "../shell/testing/signed-in-service";
import type { CallRecord } from "../api/calls";
import { queryKeys } from "../shell/query-keys";
import { callListQuery, useDeleteCall } from "./call-queries";
import { testQueryClient } from "./testing/render-review";

// Rendering whole screens is slow on a busy machine; the ceiling only guards against hangs.
vi.setConfig({ testTimeout: 30_000 });

const service = signedInService();

const A: CallRecord = { id: "a", title: "A" };
const B: CallRecord = { id: "b", title: "B" };
const LIST = callListQuery({ limit: 100 });

function setup() {
  const client = testQueryClient();
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  const { result } = renderHook(() => useDeleteCall(), { wrapper });
  return { client, deletion: result };
}

describe("deleting a call", () => {
  it("keeps it gone when an older list answer arrives late", async () => {
    let release: (reply: Reply) => void = () => {};
    let serverCalls = [A, B];
    service.server.respond((request) => {
      if (request.method === "DELETE") {
        serverCalls = [B];
        return { body: { success: true } };
      }
      return { body: { calls: serverCalls } };
    });
    const { client, deletion } = setup();
    await client.fetchQuery(LIST);

    // A refresh that the server answers only after the delete went through.
    service.server.respond((request) => {
      if (request.method === "DELETE") {
        serverCalls = [B];
        return { body: { success: true } };
      }
      return new Promise<Reply>((resolve) => (release = resolve));
    });
    const late = client.refetchQueries({ queryKey: LIST.queryKey });
    await waitFor(() => expect(service.server.requests.filter((r) => r.method === "GET")).toHaveLength(2));

    await act(() => deletion.current.mutateAsync("a"));
    release({ body: { calls: [A, B] } });
    await late.catch(() => undefined);
    expect(client.getQueryData<CallRecord[]>(LIST.queryKey)?.map((call) => call.id)).toEqual(["b"]);
  });

  it.each<[string, Reply[], string[]]>([
    ["puts every cached list back when both tries fail", [{ status: 500, body: { error: "down" } }, { status: 500, body: { error: "down" } }], ["a", "b"]],
    ["counts a retry that finds the call gone as done", [{ status: 502, body: {} }, { status: 404, body: { error: "Call not found" } }], ["b"]],
  ])("%s", async (_name, deleteReplies, expected) => {
    const replies = [...deleteReplies];
    let listed = [A, B];
    service.server.respond((request) => {
      if (request.method === "DELETE") return replies.shift()!;
      if (request.url.startsWith("/api/calls/search")) return { body: { calls: listed, scores: [80, 20], reasons: ["ra", "rb"] } };
      return { body: { calls: listed } };
    });
    const { client, deletion } = setup();
    await client.fetchQuery(LIST);
    client.setQueryData(queryKeys.calls.search("x", 20), { calls: [A, B], scores: [80, 20], reasons: ["ra", "rb"] });
    if (expected.length === 1) listed = [B];

    await act(async () => {
      await deletion.current.mutateAsync("a").catch(() => undefined);
    });
    expect(service.server.requests.filter((r) => r.method === "DELETE")).toHaveLength(2);
    expect(client.getQueryData<CallRecord[]>(LIST.queryKey)?.map((call) => call.id)).toEqual(expected);
    const search = client.getQueryData<{ calls: CallRecord[]; scores: number[] }>(queryKeys.calls.search("x", 20));
    expect(search?.calls.map((call) => call.id)).toEqual(expected);
    expect(search?.scores).toEqual(expected.length === 1 ? [20] : [80, 20]);
  });
});
