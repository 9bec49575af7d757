// Settings, prompt improvement and feedback over real HTTP.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type SignedInUser, type TestService } from "../test-support/test-service.js";

let t: TestService;
let ana: SignedInUser;
beforeAll(async () => {
  t = await startTestService();
  ana = await t.signIn();
});
afterAll(() => t.close());

describe("user settings", () => {
  it("starts from a record with default goals and every AI preference on", async () => {
    const user = await t.signIn();
    const { body } = await user.api("GET", "/api/user/settings");
    expect(body.settings.defaultGoals).toHaveLength(3);
    expect(Object.values(body.settings.aiPreferences)).toEqual([true, true, true, true, true]);
    expect(body.settings.productContext).toBeUndefined();
  });

  it("replaces each sent field whole and keeps the others", async () => {
    const user = await t.signIn();
    const productContext = { company: "Acme <b>", product: "Widgets'; --", competitors: ["", "Globex"], valueProps: [] };
    await user.api("PATCH", "/api/user/settings", { productContext, defaultGoals: ["One"] });
    const res = await user.api("PATCH", "/api/user/settings", { productContext: { company: "Acme", product: "Gadgets" } });
    expect(res.body.settings.productContext).toEqual({ company: "Acme", product: "Gadgets" });
    expect(res.body.settings.defaultGoals).toEqual(["One"]);
    expect((await user.api("GET", "/api/user/settings")).body.settings).toEqual(res.body.settings);
  });

  it("stores the advanced mode with its snapshot as sent", async () => {
    const advancedMode = {
      enabled: true,
      agentRole: "Support Assistant",
      systemPrompt: "You are a customer support assistant",
      outputInstructions: "After the call, provide:",
      activePreset: "support",
      customSnapshot: { agentRole: "Mine", systemPrompt: "my text", outputInstructions: "" },
    };
    expect((await ana.api("PATCH", "/api/user/settings", { advancedMode })).body.settings.advancedMode).toEqual(advancedMode);
  });

  it.each([
    ["an unknown field", { theme: "dark" }],
    ["goals that are not texts", { defaultGoals: [1, 2] }],
    ["preferences with a missing flag", { aiPreferences: { detectBuyingSignals: true } }],
    ["a company that is not text", { productContext: { company: 5, product: "x" } }],
    ["an unknown assistant mode", { advancedMode: { enabled: true, activePreset: "legal" } }],
  ])("refuses %s with 400 and keeps the record", async (_name, body) => {
    const before = (await ana.api("GET", "/api/user/settings")).body.settings;
    const res = await ana.api("PATCH", "/api/user/settings", { defaultGoals: ["changed"], ...body });
    expect(res.status).toBe(400);
    expect(typeof res.body.error).toBe("string");
    expect((await ana.api("GET", "/api/user/settings")).body.settings).toEqual(before);
  });
});

describe("improve prompt", () => {
  it("returns a structured rewrite in the asked language", async () => {
    const res = await ana.api("POST", "/api/ai/improve-prompt", { text: "help recruiters. ask about salary", type: "system_prompt", context: "Recruit Assistant", language: "en" });
    expect(res.status).toBe(200);
    expect(res.body.improved).toMatch(/^You are a Recruit Assistant\./);
    expect(res.body.improved).toContain("- Ask about salary");
    const es = await ana.api("POST", "/api/ai/improve-prompt", { text: "salario, zona horaria", type: "output_instructions", language: "es" });
    expect(es.body.improved).toBe("Después de la llamada, entrega:\n\n1. Salario\n2. Zona horaria");
  });

  it.each([[{ text: "  ", type: "system_prompt" }], [{ text: "x", type: "poem" }], [{ type: "system_prompt" }]])("refuses %j with 400", async (body) => {
    expect((await ana.api("POST", "/api/ai/improve-prompt", body)).status).toBe(400);
  });
});

describe("feedback", () => {
  it("stores the message", async () => {
    const user = await t.signIn();
    const res = await user.api("POST", "/api/feedback", { category: "feature", message: "Dark mode please" });
    expect(res.status).toBe(201);
    expect(t.service.context.feedback.count(user.user.id)).toBe(1);
  });

  it.each([[{ category: "praise", message: "x" }], [{ category: "bug", message: "   " }], [{ category: "bug" }]])("refuses %j with 400", async (body) => {
    expect((await ana.api("POST", "/api/feedback", body)).status).toBe(400);
  });
});
