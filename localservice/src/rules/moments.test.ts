import { describe, expect, it } from "vitest";
import { findKeyMoments, lineOffsets } from "./moments.js";

const at = (timestamp: number, text: string) => ({ text, timestamp, speaker: "spk_1" });

describe("lineOffsets", () => {
  it.each([
    ["milliseconds from the start", [0, 4000, 61500], [0, 4, 62]],
    ["epoch milliseconds made relative to the first line", [1_700_000_000_000, 1_700_000_030_000], [0, 30]],
    ["missing times as the start", [undefined, 2000], [0, 2]],
  ])("reads %s", (_name, stamps, seconds) => {
    expect(lineOffsets(stamps.map((timestamp) => ({ text: "", timestamp })))).toEqual(seconds);
  });
});

describe("findKeyMoments", () => {
  it.each([
    ["That is too expensive", "objection"],
    ["What does the pricing look like", "budget"],
    ["Let's schedule the demo with my CFO", "next_step"],
    ["I have to check with my boss", "decision_maker"],
    ["Sounds good to me", "positive_signal"],
    ["Do you support single sign-on?", "question"],
  ])("%j is a %s moment", (text, type) => {
    expect(findKeyMoments([at(1000, text)], "en")).toEqual([{ timestamp: 1, type, title: expect.any(String), quote: text }]);
  });

  it("keeps at most two questions and eight moments", () => {
    const lines = Array.from({ length: 12 }, (_, i) => at(i * 1000, i < 4 ? `Question ${i}?` : "How much is it"));
    const moments = findKeyMoments(lines, "en");
    expect(moments).toHaveLength(8);
    expect(moments.filter((m) => m.type === "question")).toHaveLength(2);
  });

  it("titles moments in Spanish", () => {
    expect(findKeyMoments([at(0, "Es demasiado caro")], "es")[0].title).toBe("Objeción planteada");
  });
});
