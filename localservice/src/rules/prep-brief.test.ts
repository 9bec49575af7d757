import { describe, expect, it } from "vitest";
import { buildPrepBrief, type PrepBriefInput } from "./prep-brief.js";

const base: PrepBriefInput = {
  productContext: { company: "Zub", product: "Reporting automation" },
  goals: ["Have a successful call"],
  callType: null,
  meetingContext: null,
  language: "en",
};

describe("buildPrepBrief", () => {
  it.each([
    ["an attendee's first name", { meetingContext: { attendeeNames: ["Jordan Lee"] } }, /^Hi Jordan, .*Zub helps/],
    ["the buyer's company", { meetingContext: { attendeeNames: [], attendeeCompany: "Acme" } }, /going on at Acme/],
    ["a general line", {}, /^Thanks for making the time today\. What would/],
  ])("opens with %s", (_name, over, opening) => {
    expect(buildPrepBrief({ ...base, ...over } as PrepBriefInput).suggestedOpening).toMatch(opening);
  });

  it.each([
    ["discovery", /^Discovery: /],
    ["demo", /^Demo: /],
    ["negotiation", /^Negotiation: /],
    ["follow-up", /^Follow-up: /],
  ] as const)("puts the %s advice first", (callType, point) => {
    expect(buildPrepBrief({ ...base, callType }).keyPoints[0]).toMatch(point);
  });

  it("uses value props, pricing, competitors, goals and attendees", () => {
    const brief = buildPrepBrief({
      ...base,
      productContext: { company: "Zub", product: "Reporting", valueProps: ["Saves time", " "], competitors: ["A", "B", "C"], pricing: "$49" },
      goals: ["Qualify budget", "Find decision maker"],
      callType: "negotiation",
      meetingContext: { attendeeNames: ["Jordan", "Sam"], meetingDescription: "Review the contract. Then lunch." },
    });
    expect(brief.keyPoints).toEqual(expect.arrayContaining(["Lead with: Saves time", "Pricing is $49: anchor on value before naming it", "Agenda: Review the contract."]));
    expect(brief.objectionsToPrepare.map((o) => o.objection)).toEqual(["Why not A?", "Why not B?", "Can you do a better price?", "That's more than we planned to spend."]);
    expect(brief.reminders).toEqual(["Goal: Qualify budget", "Goal: Find decision maker", "Attendees: Jordan, Sam", "Agree on a dated next step before you hang up"]);
  });

  it("answers in Spanish", () => {
    const brief = buildPrepBrief({ ...base, language: "es" });
    expect(brief.reminders).toContain("Objetivo: Have a successful call");
    expect(brief.suggestedOpening).toMatch(/^Gracias/);
  });
});
