import { describe, expect, it } from "vitest";
import {
  MAX_OBJECTIONS,
  cutCodePoints,
  isPracticeMode,
  objectionLines,
  parsePracticeScenario,
  practiceUrl,
  suggestionContext,
} from "./practice-url";

const parse = (query: string) => parsePracticeScenario(new URLSearchParams(query));
const searchOf = (url: string) => new URLSearchParams(url.slice(url.indexOf("?")));

describe("parsePracticeScenario", () => {
  it.each([
    ["nothing but the mode", "mode=training", { type: "skeptical", difficulty: "medium" }],
    ["scenario and difficulty", "scenario=budget&difficulty=hard", { type: "budget", difficulty: "hard" }],
    ["unknown values fall back", "scenario=angry&difficulty=brutal", { type: "skeptical", difficulty: "medium" }],
    ["objections as a JSON list", "objections=%5B%22Too%20pricey%22%2C%22Why%20now%22%5D", { customObjections: ["Too pricey", "Why now"] }],
    ["objections that do not parse", "objections=%5Bnope", {}],
    ["objections that are not a list", "objections=%22one%22", {}],
    ["objections with a number", "objections=%5B%22a%22%2C3%5D", {}],
    ["objections with a blank one", "objections=%5B%22a%22%2C%22%20%20%22%5D", {}],
    ["an empty objection list", "objections=%5B%5D", {}],
    ["a context", "scenario=custom&customContext=Runs%20a%20bakery", { type: "custom", customScenarioDescription: "Runs a bakery" }],
    ["an empty context counts as absent", "customContext=", {}],
  ])("%s", (_name, query, expected) => {
    const scenario = parse(query);
    expect(scenario).toMatchObject(expected);
    if (!("customObjections" in expected)) expect(scenario.customObjections).toBeUndefined();
    if (!("customScenarioDescription" in expected)) expect(scenario.customScenarioDescription).toBeUndefined();
  });

  it("refuses more objections than the service takes", () => {
    const many = JSON.stringify(Array.from({ length: MAX_OBJECTIONS + 1 }, (_, i) => `o${i}`));
    expect(parse(`objections=${encodeURIComponent(many)}`).customObjections).toBeUndefined();
  });

  it("tells practice from a live call", () => {
    expect(isPracticeMode(new URLSearchParams("mode=training"))).toBe(true);
    expect(isPracticeMode(new URLSearchParams("mode=live"))).toBe(false);
    expect(isPracticeMode(new URLSearchParams(""))).toBe(false);
  });
});

describe("practiceUrl", () => {
  it("round-trips awkward characters", () => {
    const objections = ["Price & terms?", "C++ #1 vendor", "50% off + free", "  spaced  ", "emoji 🙂 ok", "a=b;c"];
    const customContext = "Q&A #2 + more = 100% 🚀";
    const url = practiceUrl({ scenario: "custom", difficulty: "easy", objections, customContext });
    expect(url.startsWith("/call?mode=training&scenario=custom&difficulty=easy&objections=")).toBe(true);
    expect(parse(url.slice(url.indexOf("?") + 1))).toEqual({
      type: "custom",
      difficulty: "easy",
      customObjections: objections,
      customScenarioDescription: customContext,
    });
    expect(isPracticeMode(searchOf(url))).toBe(true);
  });

  it("leaves out empty objections and context", () => {
    expect(practiceUrl({ scenario: "technical", difficulty: "medium", objections: [], customContext: "" })).toBe(
      "/call?mode=training&scenario=technical&difficulty=medium",
    );
  });
});

describe("texts cut for URLs", () => {
  const of = (length: number, char = "a") => char.repeat(length);
  it.each([
    ["150 characters pass whole", of(150), of(150)],
    ["151 characters keep 147 and an ellipsis", of(151), of(147) + "..."],
    ["astral characters count once and are never split", "🙂".repeat(151), "🙂".repeat(147) + "..."],
  ])("%s", (_name, suggestion, context) => {
    expect(suggestionContext(suggestion)).toBe(context);
  });

  it("cuts at code points", () => {
    expect(cutCodePoints("ab🙂cd", 3)).toBe("ab🙂");
  });
});

describe("objectionLines", () => {
  it.each([
    ["two lines", "Too pricey\nWhy now", ["Too pricey", "Why now"]],
    ["a trailing line break", "Too pricey\n", ["Too pricey"]],
    ["blank lines dropped", "\n  \nA\n\t\nB\n", ["A", "B"]],
    ["nothing", "", []],
  ])("%s", (_name, text, lines) => {
    expect(objectionLines(text)).toEqual(lines);
  });
});
