// The local buyer's conversation as a table: (scenario, difficulty, the salesperson's turns)
// → properties of the buyer's replies.
import { describe, expect, it } from "vitest";
import { BuyerDialogue } from "./buyer-dialogue.js";
import { OBJECTIONS, REACTIONS } from "./buyer-lines.js";
import { DEFAULT_BUYER, type BuyerDifficulty, type BuyerProfile, type BuyerStyle } from "./buyer-rules.js";

const buyer = (style: BuyerStyle, difficulty: BuyerDifficulty, extra: Partial<BuyerProfile> = {}): BuyerProfile => ({
  ...DEFAULT_BUYER,
  style,
  difficulty,
  ...extra,
});

function conversation(profile: BuyerProfile, turns: string[]) {
  const dialogue = new BuyerDialogue(profile);
  const opening = dialogue.opening();
  const replies = turns.map((turn) => dialogue.reply(turn));
  return { dialogue, opening, replies, texts: replies.map((r) => r.text) };
}

const sentences = (texts: string[]) => texts.flatMap((text) => text.split(/(?<=[.?!])\s+/)).filter(Boolean);
const isObjection = (profile: BuyerProfile, text: string) => OBJECTIONS[profile.style][profile.language].some((o) => text.includes(o));
const strong = (language: "en" | "es") => REACTIONS.strong[language];

// A salesperson who answers every concern with a figure, a reference and a next step.
const GOOD_ANSWER = "I understand. Customers like Acme cut costs by 30 percent, and we can start a pilot next week.";
const VAGUE_ANSWER = "Our product is really great and everybody loves it.";

describe("the buyer's conversation", () => {
  const rambling = Array.from({ length: 12 }, (_, i) => `point number ${i} is that our tool is really great`);
  it.each([
    { name: "skeptical, hard, rambling salesperson", profile: buyer("skeptical", "hard"), turns: rambling },
    { name: "budget, medium, Spanish", profile: buyer("budget", "medium", { language: "es" }), turns: rambling },
    { name: "executive, easy, same sentence over and over", profile: buyer("executive", "easy"), turns: Array(10).fill("ok") },
  ])("never says the same sentence twice: $name", ({ profile, turns }) => {
    const { opening, texts, replies } = conversation(profile, turns);
    const all = sentences([opening, ...texts]);
    expect(new Set(all).size).toBe(all.length);
    expect(replies.every((r) => !r.ended && r.text !== "")).toBe(true);
  });

  it.each([
    ["hi, thanks for taking the call", "en"],
    ["Hello, how are you today?", "en"],
    ["hola, gracias por atenderme", "es"],
  ] as const)("answers a greeting in character, without a goodbye: %s", (greeting, language) => {
    const profile = buyer("technical", "medium", { language });
    const { replies } = conversation(profile, [greeting]);
    expect(replies[0].ended).toBe(false);
    expect(replies[0].text).not.toMatch(/thanks for your time|summary|gracias por su tiempo|resumen/i);
  });

  it.each(["skeptical", "technical", "budget", "executive", "comparison", "custom"] as const)(
    "raises its scenario's objections: %s",
    (style) => {
      const profile = buyer(style, "hard");
      const { texts } = conversation(profile, ["let me tell you about our product", VAGUE_ANSWER, VAGUE_ANSWER, VAGUE_ANSWER]);
      expect(texts.filter((text) => isObjection(profile, text)).length).toBeGreaterThanOrEqual(2);
    },
  );

  it("raises the user's own objections first", () => {
    const profile = buyer("budget", "easy", { objections: ["We signed with someone else last month"] });
    const { texts } = conversation(profile, ["let me show you our product"]);
    expect(texts[0]).toContain("One concern I have: We signed with someone else last month");
  });

  it.each([
    { name: "a figure, a reference and a next step", answer: GOOD_ANSWER, warms: true },
    { name: "nothing concrete", answer: VAGUE_ANSWER, warms: false },
  ])("warms up after an objection is answered with $name", ({ answer, warms }) => {
    const profile = buyer("skeptical", "medium");
    const { texts, dialogue } = conversation(profile, ["let me show you our product", answer, "let me show you more", answer]);
    expect(strong("en").some((reaction) => texts[1].startsWith(reaction))).toBe(warms);
    expect(dialogue.isWarm).toBe(warms);
  });

  it("follows up on what the salesperson said, once per topic", () => {
    const { texts } = conversation(buyer("custom", "easy"), ["our integration with salesforce is native", "again, the integration is native"]);
    expect(texts[0]).toMatch(/integration/);
    expect(texts[1]).not.toMatch(/which systems do you connect to/);
  });

  it.each([
    { name: "an early close is turned down", turns: ["shall we sign the contract today?"], ended: false, says: /not ready to commit/ },
    { name: "a warm buyer accepts the close", turns: ["let me show you", GOOD_ANSWER, "let me show you", GOOD_ANSWER, "shall we move forward?"], ended: true, says: /let us do it/ },
    { name: "a goodbye ends politely", turns: ["thanks, goodbye"], ended: true, says: /Thanks for your time/ },
  ])("ends only when the salesperson closes: $name", ({ turns, ended, says }) => {
    const { replies } = conversation(buyer("budget", "easy"), turns);
    const last = replies[replies.length - 1];
    expect(last.ended).toBe(ended);
    expect(last.text).toMatch(says);
    expect(replies.slice(0, -1).every((r) => !r.ended)).toBe(true);
  });

  it("says a polite goodbye when the time runs out, and nothing after", () => {
    const { dialogue } = conversation(buyer("comparison", "medium", { language: "es" }), ["hola"]);
    expect(dialogue.timeUp()).toEqual({ text: expect.stringMatching(/tengo que irme/), ended: true });
    expect(dialogue.reply("¿sigue ahí?")).toEqual({ text: "", ended: true });
  });
});
