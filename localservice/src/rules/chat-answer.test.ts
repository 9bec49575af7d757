import { describe, expect, it } from "vitest";
import { answerChat, chatTopic, questionLanguage } from "./chat-answer.js";
import type { CallRecord } from "../domain/call-record.js";

const call = (title: string, lines: string[], dealHealth?: number): CallRecord => ({
  id: title,
  title,
  status: "COMPLETED",
  startedAt: "2026-01-01T00:00:00.000Z",
  goals: [],
  actionItems: [{ id: "a", content: "Send the deck", source: "manual", completed: false, createdAt: 1 }],
  insights: [],
  summary: null,
  dealHealth,
  transcript: lines.map((text) => ({ text })),
});

describe("chatTopic", () => {
  it.each([
    ["Is this a qualified lead? Rate them on BANT.", "qualification"],
    ["What objections came up and how were they handled?", "objections"],
    ["What are the strongest buying signals?", "signals"],
    ["What should be the next step with this prospect?", "nextSteps"],
    ["What features do prospects ask for the most?", "features"],
    ["Which calls had the best deal health and why?", "bestCalls"],
    ["What sales strategy should I follow based on my data?", "strategy"],
    ["Tell me everything", "overview"],
  ])("%j is about %s", (question, topic) => {
    expect(chatTopic(question)).toBe(topic);
  });

  it.each([
    ["¿Qué objeciones hubo?", "es"],
    ["Which calls went well?", "en"],
  ])("%j is asked in %s", (question, language) => {
    expect(questionLanguage(question)).toBe(language);
  });
});

describe("answerChat", () => {
  const acme = call("Acme", ["It is too expensive", "How much for 10 seats?", "I need approval from my boss", "Does it integrate with Slack?"], 72);
  const globex = call("Globex", ["Sounds good, let's get started"], 88);

  it("rates BANT from what was said", () => {
    const answer = answerChat({ question: "Is this lead qualified?", mode: "call", call: acme, calls: [], productContext: null });
    expect(answer.split("\n")).toEqual([
      "## BANT qualification — this call",
      '1. **Budget**: "It is too expensive"',
      '2. **Authority**: "I need approval from my boss"',
      "3. **Need**: not discussed; ask about it next time",
      "4. **Timeline**: not discussed; ask about it next time",
      "",
      "Covers **2 of 4** criteria.",
      "Deal health: `72/100`.",
    ]);
  });

  it("ranks the user's calls by deal health in dashboard mode", () => {
    const answer = answerChat({ question: "Which calls had the best deal health?", mode: "dashboard", call: null, calls: [acme, globex], productContext: null });
    expect(answer).toContain("1. **Globex**: `88/100`\n2. **Acme**: `72/100`");
  });

  it("names the call each quote comes from in dashboard mode", () => {
    const answer = answerChat({ question: "What features do prospects ask for?", mode: "dashboard", call: null, calls: [acme, globex], productContext: null });
    expect(answer).toContain('- "Does it integrate with Slack?" (Acme)');
    expect(answer).not.toContain("How much for 10 seats?");
  });

  it("says plainly when there is nothing to go on", () => {
    expect(answerChat({ question: "Summary?", mode: "dashboard", call: null, calls: [], productContext: null })).toMatch(/^## Nothing to go on yet/);
  });

  it("only writes lines the app's Markdown subset renders", () => {
    for (const question of ["BANT?", "objections?", "buying signals?", "next steps?", "features?", "best?", "strategy?", "¿resumen?"]) {
      const answer = answerChat({ question, mode: "call", call: acme, calls: [], productContext: { product: "Zub" } });
      for (const line of answer.split("\n")) expect(line).toMatch(/^(## |### |- |\d+\. |$|[^#*\-\d])/);
      expect(answer).toMatch(/[^\x00-\x7f]/); // carries a multi-byte character for the stream
    }
  });
});
