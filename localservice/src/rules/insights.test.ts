import { describe, expect, it } from "vitest";
import { detectInsight } from "./insights.js";

const mappings = [{ speakerId: "spk_0", label: "You", isUser: true }];
const run = (texts: Array<[string, string]>, extra: { competitors?: string[]; language?: "en" | "es" } = {}) =>
  detectInsight({
    recentTranscript: texts.map(([speaker, text]) => ({ speaker, text, timestamp: 0 })),
    speakerMappings: mappings,
    goals: [],
    productContext: extra.competitors ? { company: "Zub", product: "x", competitors: extra.competitors } : null,
    language: extra.language ?? "en",
  });

describe("detectInsight", () => {
  it.each([
    ["It's too expensive for us", "objection"],
    ["I'm not sure, maybe later", "objection"],
    ["We looked at an alternative", "competitor_mention"],
    ["How much is the pricing per seat", "buying_signal"],
    ["I need to check with my boss", "decision_maker"],
    ["Our reporting is a manual mess", "pain_point"],
    ["Does it work offline?", "question"],
    ["Está demasiado caro", "objection"],
  ])("%j is a %s", (text, type) => {
    expect(run([["Prospect", text]])?.type).toBe(type);
  });

  it("takes the newest line that says something and quotes it", () => {
    const insight = run([["Prospect", "Too expensive"], ["Prospect", "Sounds good, how much?"], ["Prospect", "ok"]]);
    expect(insight).toMatchObject({ type: "buying_signal", triggerQuote: "Sounds good, how much?" });
  });

  it("counts the user's product competitors as competitor mentions", () => {
    expect(run([["Prospect", "We use ReportHero today"]], { competitors: ["ReportHero"] })?.type).toBe("competitor_mention");
  });

  it("ignores the user's own lines", () => {
    expect(run([["You", "Is it too expensive?"]])).toBeNull();
  });

  it("is more confident when several signals meet in one line", () => {
    const one = run([["Prospect", "How much is it?"]])!;
    const two = run([["Prospect", "Too expensive, how much is the alternative?"]])!;
    expect(two.confidence).toBeGreaterThan(one.confidence);
    expect(two.confidence).toBeLessThanOrEqual(0.95);
  });

  it("answers in Spanish", () => {
    expect(run([["Prospect", "How much is it?"]], { language: "es" })?.content).toMatch(/^Señal de compra/);
  });
});
