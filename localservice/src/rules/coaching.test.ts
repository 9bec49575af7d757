import { describe, expect, it } from "vitest";
import { coachCall, type CoachingInput } from "./coaching.js";

const mappings = [
  { speakerId: "spk_0", label: "You", isUser: true },
  { speakerId: "spk_1", label: "Prospect", isUser: false },
];
const line = (speaker: string, text: string) => ({ speaker, text, timestamp: 0, isFinal: true });
const input = (over: Partial<CoachingInput>): CoachingInput => ({
  transcript: [line("You", "Hi there"), line("Prospect", "Hello"), line("You", "Tell me about your team")],
  speakerMappings: mappings,
  goals: [],
  productContext: null,
  talkTimePercentage: 50,
  durationSeconds: 60,
  language: "en",
  ...over,
});

describe("coachCall picks the advice for the moment", () => {
  it.each([
    ["a budget objection is corrective", { transcript: [line("Prospect", "Honestly this is too expensive")] }, "corrective", /Budget concern/],
    ["hesitation is corrective", { transcript: [line("Prospect", "I need to think about it")] }, "corrective", /hesitating/],
    ["talking too much is corrective", { talkTimePercentage: 80 }, "corrective", /most of the talking/],
    ["a price question is a nudge", { transcript: [line("Prospect", "How much does it cost?")] }, "strategic_nudge", /asked about price/],
    ["every goal covered moves to the next phase", { goals: ["Discuss team size"], transcript: [line("You", "How big is your team size?")] }, "phase_transition", /Every goal/],
    ["a long call moves to the next phase", { durationSeconds: 1000 }, "phase_transition", /running long/],
    ["a reached goal is praised", { goals: ["Discuss team size", "Book demo"], transcript: [line("You", "What is your team size?")] }, "positive_reinforcement", /1 of 2 goals.*Book demo/],
    ["otherwise it points at the first open goal", { goals: ["Qualify budget"] }, "momentum_update", /focus on Qualify budget/],
  ])("%s", (_name, over, type, message) => {
    const coaching = coachCall(input(over as Partial<CoachingInput>));
    expect(coaching.coachingType).toBe(type);
    expect(coaching.message).toMatch(message);
  });

  it("only counts what the other party says as objections", () => {
    const coaching = coachCall(input({ transcript: [line("You", "Some say it is too expensive")] }));
    expect(coaching.coachingType).not.toBe("corrective");
  });

  it("treats every line as the buyer's when no mapping names the user", () => {
    const coaching = coachCall(input({ speakerMappings: [], transcript: [line("spk_1", "too expensive")] }));
    expect(coaching.coachingType).toBe("corrective");
  });
});

describe("coachCall scores", () => {
  it.each([
    [["How much is it?", "We love it, when can we start?"], "positive"],
    [["This is too expensive", "Not sure we need it"], "stalling"],
    [["Okay", "Right"], "neutral"],
  ])("buyer lines %j give momentum %s", (texts, momentum) => {
    expect(coachCall(input({ transcript: texts.map((t) => line("Prospect", t)) })).momentum).toBe(momentum);
  });

  it("raises health with buying signals and lowers it with objections", () => {
    const good = coachCall(input({ transcript: [line("Prospect", "How much is it?"), line("Prospect", "Sounds good")] })).callHealth;
    const bad = coachCall(input({ transcript: [line("Prospect", "Too expensive"), line("Prospect", "Maybe later")] })).callHealth;
    expect(good).toBeGreaterThan(60);
    expect(bad).toBeLessThan(50);
  });

  it("reports the indexes of goals whose words were said, ignoring accents and case", () => {
    const coaching = coachCall(
      input({
        goals: ["Qualify budget and timeline", "Identify key decision makers", "Presupuesto anual"],
        transcript: [line("You", "What is the BUDGET and the timeline?"), line("You", "¿Cuál es el presupuesto anual?")],
      }),
    );
    expect(coaching.achievedGoals).toEqual([0, 2]);
  });

  it.each([
    [80, /80%.*under 50%/],
    [20, /20%.*Good listening/],
    [50, /Balanced/],
  ])("talk share %i gives advice %s", (talk, advice) => {
    expect(coachCall(input({ talkTimePercentage: talk })).talkTimeAdvice).toMatch(advice);
  });

  it("answers in Spanish", () => {
    const coaching = coachCall(input({ language: "es", transcript: [line("Prospect", "Es demasiado caro")] }));
    expect(coaching.message).toMatch(/presupuesto/);
    expect(coaching.talkTimeAdvice).toMatch(/Conversación equilibrada/);
  });
});
