import type { CallSearchResult } from "../api/calls";
import { applyToList, applyToSearch } from "./call-cache";

describe("optimistic changes to cached calls", () => {
  const calls = [{ id: "a", title: "A" }, { id: "b", title: "B" }, { id: "c", title: "C" }];
  const search: CallSearchResult = { calls, scores: [90, 60, 30], reasons: ["ra", "rb", "rc"] };

  it("drops a deleted call from a list and merges an update into its record", () => {
    expect(applyToList(calls, { kind: "delete", id: "b" })?.map((call) => call.id)).toEqual(["a", "c"]);
    expect(applyToList(calls, { kind: "update", id: "b", fields: { title: "B2" } })?.[1]).toEqual({ id: "b", title: "B2" });
    expect(applyToList(undefined, { kind: "delete", id: "b" })).toBeUndefined();
  });

  it("takes a deleted call's score and reason out with it", () => {
    expect(applyToSearch(search, { kind: "delete", id: "b" })).toEqual({
      calls: [calls[0], calls[2]],
      scores: [90, 30],
      reasons: ["ra", "rc"],
    });
  });

  it("keeps scores where they were on an update", () => {
    const updated = applyToSearch(search, { kind: "update", id: "a", fields: { title: "A2" } })!;
    expect(updated.calls[0].title).toBe("A2");
    expect(updated.scores).toEqual([90, 60, 30]);
  });
});
