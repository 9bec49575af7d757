// Connecting a calendar through the consent page, its status, events and disconnecting.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { readDeepLink, startTestService, type SignedInUser, type TestService } from "../test-support/test-service.js";

let t: TestService;
let ana: SignedInUser;
beforeAll(async () => {
  t = await startTestService();
  ana = await t.signIn("Ana", "ana.cal@example.com");
});
afterAll(() => t.close());

const decide = (state: string, decision: string, email = "ana@gmail.com") =>
  fetch(`${t.base}/calendar/consent`, {
    method: "POST",
    headers: { "Content-Type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams({ state, decision, email }),
  });

async function startConsent(user: SignedInUser, provider: string) {
  const res = await user.api("POST", "/api/calendar/connect", { provider });
  expect(res.status).toBe(200);
  const url = new URL(res.body.authUrl);
  expect(url.origin).toBe(t.base);
  return url;
}

describe("connecting", () => {
  it("allowing connects the calendar and ends in zub://calendar-connected", async () => {
    const url = await startConsent(ana, "google");
    const page = await (await fetch(url)).text();
    expect(page).toContain("Google Calendar");
    expect(page).toContain('value="ana.cal@example.com"');

    const done = await decide(url.searchParams.get("state")!, "allow", "ana+work@gmail.com");
    expect(readDeepLink(await done.text())).toBe("zub://calendar-connected?provider=google&email=ana%2Bwork%40gmail.com");
    expect((await ana.api("GET", "/api/calendar/status")).body).toEqual({ connections: [{ provider: "google", email: "ana+work@gmail.com" }] });
  });

  it("refusing ends in zub://calendar-error?error=access_denied and connects nothing", async () => {
    const user = await t.signIn();
    const url = await startConsent(user, "microsoft");
    const done = await decide(url.searchParams.get("state")!, "deny");
    expect(readDeepLink(await done.text())).toBe("zub://calendar-error?error=access_denied");
    expect((await user.api("GET", "/api/calendar/status")).body.connections).toEqual([]);
  });

  it("uses each consent link once, and refuses unknown ones", async () => {
    const url = await startConsent(ana, "microsoft");
    const state = url.searchParams.get("state")!;
    expect((await decide(state, "allow")).status).toBe(200);
    expect((await decide(state, "allow")).status).toBe(400);
    expect((await fetch(`${t.base}/calendar/consent?state=forged`)).status).toBe(400);
  });

  it("asks again when the account e-mail is not valid", async () => {
    const url = await startConsent(ana, "google");
    const res = await decide(url.searchParams.get("state")!, "allow", "<script>");
    expect(res.status).toBe(400);
    const page = await res.text();
    expect(page).toContain("&lt;script&gt;");
    expect(page).not.toContain('value="<script>"');
  });

  it.each([[{ provider: "yahoo" }], [{}]])("refuses connect with %j", async (body) => {
    expect((await ana.api("POST", "/api/calendar/connect", body)).status).toBe(400);
  });
});

describe("events", () => {
  it("lists events around now for connected calendars, soonest first", async () => {
    const user = await t.signIn();
    expect((await user.api("GET", "/api/calendar/events")).body).toEqual({ events: [], warnings: [expect.stringMatching(/No calendar/)] });
    const url = await startConsent(user, "google");
    await decide(url.searchParams.get("state")!, "allow", "me@acme.com");

    const { body } = await user.api("GET", "/api/calendar/events?days=1&limit=1");
    expect(body.warnings).toEqual([]);
    expect(body.events).toHaveLength(1);
    const [event] = body.events;
    expect(Date.parse(event.endTime)).toBeGreaterThan(Date.now());
    expect(Date.parse(event.startTime)).toBeLessThan(Date.now() + 60 * 60 * 1000);
    expect(event).toMatchObject({ provider: "google", isAllDay: false, meetingLink: expect.stringMatching(/^https:\/\//) });
    expect(event.attendees[0]).toEqual({ email: "me@acme.com", name: "", responseStatus: "accepted", isOrganizer: true });

    const week = (await user.api("GET", "/api/calendar/events?days=7")).body.events;
    const starts = week.map((e: { startTime: string }) => e.startTime);
    expect(starts).toEqual([...starts].sort());
    expect(week.length).toBeGreaterThan(3);
  });

  it.each([["?days=0"], ["?days=x"], ["?limit=1000"]])("refuses %s", async (query) => {
    expect((await ana.api("GET", `/api/calendar/events${query}`)).status).toBe(400);
  });
});

describe("disconnecting", () => {
  it("removes the connection; a second time succeeds too; a bad provider is 400", async () => {
    const user = await t.signIn();
    const url = await startConsent(user, "google");
    await decide(url.searchParams.get("state")!, "allow");
    expect((await user.api("DELETE", "/api/calendar/disconnect?provider=google")).status).toBe(200);
    expect((await user.api("GET", "/api/calendar/status")).body.connections).toEqual([]);
    expect(await user.api("DELETE", "/api/calendar/disconnect?provider=google")).toMatchObject({ status: 200, body: { success: true } });
    expect((await user.api("DELETE", "/api/calendar/disconnect?provider=microsoft")).status).toBe(200);
    expect((await user.api("DELETE", "/api/calendar/disconnect?provider=aol")).status).toBe(400);
  });
});
