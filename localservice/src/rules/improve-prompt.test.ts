import { describe, expect, it } from "vitest";
import { improvePrompt } from "./improve-prompt.js";

describe("improvePrompt for system prompts", () => {
  it("adds a role line and turns sentences into a bullet list", () => {
    expect(improvePrompt({ text: "help recruiters. Ask about salary!", type: "system_prompt", role: "Recruit Assistant", language: "en" })).toBe(
      ["You are a Recruit Assistant.", "", "Your job is to help the user:", "- Help recruiters.", "- Ask about salary!", "", "Keep every suggestion short and actionable."].join("\n"),
    );
  });

  it.each([
    ["an", "Onboarding Coach", "You are an Onboarding Coach."],
    ["no role", "", "You are a sales call assistant."],
  ])("uses %s article", (_name, role, line) => {
    expect(improvePrompt({ text: "Be brief.", type: "system_prompt", role, language: "en" }).split("\n")[0]).toBe(line);
  });

  it("keeps an existing role line and headings", () => {
    const text = "You are a support assistant.\n\nDuring calls, pay attention to:\n- Error messages";
    expect(improvePrompt({ text, type: "system_prompt", role: "x", language: "en" })).toBe(`${text}\n\nKeep every suggestion short and actionable.`);
  });

  it.each([
    ["You are a recruitment assistant helping HR.\n\nYour job is to help the recruiter:\n- Capture requirements", "en"],
    ["ayuda al equipo", "es"],
  ] as const)("changes nothing when improved twice: %j", (text, language) => {
    const once = improvePrompt({ text, type: "system_prompt", role: "Helper", language });
    expect(improvePrompt({ text: once, type: "system_prompt", role: "Helper", language })).toBe(once);
  });
});

describe("improvePrompt for output instructions", () => {
  it.each([
    ["job description, hourly rate and timezone", "After the call, provide:\n\n1. Job description\n2. Hourly rate\n3. Timezone"],
    ["After the call, provide:\n- issue summary\n- severity.", "After the call, provide:\n\n1. Issue summary\n2. Severity"],
  ])("numbers the items of %j", (text, improved) => {
    expect(improvePrompt({ text, type: "output_instructions", role: "", language: "en" })).toBe(improved);
    expect(improvePrompt({ text: improved, type: "output_instructions", role: "", language: "en" })).toBe(improved);
  });
});
