import { describe, expect, it } from "vitest";
import { rankCalls } from "./search-ranking.js";
import type { CallRecord } from "../domain/call-record.js";

const call = (id: string, title: string, text = "", overview = ""): CallRecord => ({
  id,
  title,
  status: "COMPLETED",
  startedAt: "2026-01-01T00:00:00.000Z",
  goals: [],
  actionItems: [],
  insights: [],
  summary: overview ? { overview } : null,
  transcript: text ? [{ text }] : [],
});

describe("rankCalls", () => {
  const calls = [
    call("a", "Weekly sync", "we talked about the budget"),
    call("b", "Budget review", "", "Pricing and budget for next year"),
    call("c", "Lunch"),
    call("d", "Presupuesto", "el presupuesto anual"),
  ];

  it.each([
    ["budget", ["b", "a"]],
    ["budget pricing", ["b", "a"]],
    ["the budgets", ["b", "a"]],
    ["PRESUPUESTO", ["d"]],
    ["unrelated words", []],
  ])("%j finds %j", (query, ids) => {
    expect(rankCalls(calls, query, 20).calls.map((c) => c.id)).toEqual(ids);
  });

  it("scores 0–100 with title matches worth most, and explains each score", () => {
    const result = rankCalls(calls, "budget", 20);
    expect(result.scores).toEqual([100, 33]);
    expect(result.reasons).toEqual(["Title mentions budget; summary mentions budget", "Transcript mentions budget"]);
  });

  it("honours the limit", () => {
    expect(rankCalls(calls, "budget", 1).calls).toHaveLength(1);
  });
});
