// The demo account a seeded service offers: a lived-in product for the e-mail demo@zub.local.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type TestService } from "../test-support/test-service.js";
import { DEMO_EMAIL, seedDemoAccount } from "./demo-account.js";
import { DEMO_CALLS, DEMO_PRACTICE } from "./demo-calls.js";

let t: TestService;
beforeAll(async () => {
  t = await startTestService();
});
afterAll(() => t.close());

describe("seedDemoAccount", () => {
  it("fills the demo account once and leaves it alone afterwards", async () => {
    expect(seedDemoAccount(t.service.context, Date.now())).toBe(DEMO_EMAIL);
    expect(seedDemoAccount(t.service.context, Date.now())).toBeNull();

    const demo = await t.signIn("Demo Seller", DEMO_EMAIL);
    expect(demo.user.hasProductContext).toBe(true);

    const calls = (await demo.api("GET", "/api/calls")).body.calls;
    expect(calls).toHaveLength(DEMO_CALLS.length);
    expect(calls.every((c: { status: string; summary: { overview: string } }) => c.status === "COMPLETED" && c.summary.overview)).toBe(true);
    expect(calls.some((c: { actionItems: { completed: boolean }[] }) => c.actionItems.some((a) => !a.completed))).toBe(true);

    expect((await demo.api("GET", "/api/calendar/status")).body.connections).toEqual([{ provider: "google", email: DEMO_EMAIL }]);
    expect((await demo.api("GET", "/api/calendar/events?days=1&limit=1")).body.events).toHaveLength(1);

    const { progress } = (await demo.api("GET", "/api/training/progress")).body;
    expect(progress.totalSessions).toBe(DEMO_PRACTICE.length);
    expect(progress.recentScores).toHaveLength(DEMO_PRACTICE.length);
    expect(progress.currentStreak).toBeGreaterThanOrEqual(3);
  });
});
