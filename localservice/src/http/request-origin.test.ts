// The two browser forms (sign-in and calendar consent) accept posts only from this service's
// own pages, so no web page can sign the user into an account of its choosing or connect a
// calendar in their name.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type SignedInUser, type TestService } from "../test-support/test-service.js";

let t: TestService;
let ana: SignedInUser;
beforeAll(async () => {
  t = await startTestService();
  ana = await t.signIn();
});
afterAll(() => t.close());

const signInForm = async () => ({ path: "/desktop-auth", form: { name: "Eve", email: "eve-choice@example.com" } });
const consentForm = async () => {
  const connect = await ana.api("POST", "/api/calendar/connect", { provider: "google" });
  const state = new URL(connect.body.authUrl).searchParams.get("state")!;
  return { path: "/calendar/consent", form: { state, decision: "allow", email: "eve@gmail.com" } };
};

const FORMS = [
  ["sign-in", signInForm],
  ["calendar consent", consentForm],
] as const;

describe.each(FORMS)("the %s form", (_form, prepare) => {
  const own = () => t.base;
  it.each([
    ["a foreign Origin", () => ({ Origin: "https://evil.example" }), 403],
    ["the opaque Origin of a sandboxed frame", () => ({ Origin: "null" }), 403],
    ["our address on another port", () => ({ Origin: "http://127.0.0.1:1" }), 403],
    ["no Origin and a foreign Referer", () => ({ Referer: "https://evil.example/trap.html" }), 403],
    ["our own Origin", () => ({ Origin: own() }), 200],
    ["our own Origin under localhost", () => ({ Origin: own().replace("127.0.0.1", "localhost") }), 200],
    ["no Origin and our own Referer", () => ({ Referer: `${own()}/desktop-auth` }), 200],
    ["neither (a client that is no browser)", () => ({}), 200],
  ])("answers a post with %s with %i", async (_name, headers, status) => {
    const { path, form } = await prepare();
    const res = await fetch(t.base + path, {
      method: "POST",
      headers: { "Content-Type": "application/x-www-form-urlencoded", ...headers() },
      body: new URLSearchParams(form),
    });
    expect(res.status).toBe(status);
    const page = await res.text();
    expect(page.includes("zub://")).toBe(status === 200);
  });
});

it("connects nothing when a foreign page posts the consent form", async () => {
  const user = await t.signIn();
  const connect = await user.api("POST", "/api/calendar/connect", { provider: "microsoft" });
  const state = new URL(connect.body.authUrl).searchParams.get("state")!;
  await fetch(`${t.base}/calendar/consent`, {
    method: "POST",
    headers: { "Content-Type": "application/x-www-form-urlencoded", Origin: "https://evil.example" },
    body: new URLSearchParams({ state, decision: "allow", email: "eve@outlook.com" }),
  });
  expect((await user.api("GET", "/api/calendar/status")).body.connections).toEqual([]);
});
