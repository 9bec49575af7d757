// Browser sign-in: the form, the account it finds or creates, and the deep link back to the app.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { readDeepLink, startTestService, type TestService } from "../test-support/test-service.js";

let t: TestService;
beforeAll(async () => {
  t = await startTestService();
});
afterAll(() => t.close());

const post = (form: Record<string, string>) =>
  fetch(`${t.base}/desktop-auth`, { method: "POST", headers: { "Content-Type": "application/x-www-form-urlencoded" }, body: new URLSearchParams(form) });

describe("/desktop-auth", () => {
  it("shows a name and e-mail form", async () => {
    const res = await fetch(`${t.base}/desktop-auth`);
    expect(res.status).toBe(200);
    const page = await res.text();
    expect(page).toContain('name="name"');
    expect(page).toContain('name="email"');
  });

  it("ends in zub://auth-callback with a token and the user JSON encoded twice", async () => {
    const res = await post({ name: "Ana 100% Lopez", email: "Ana@Example.com" });
    const page = await res.text();
    expect(res.headers.get("cache-control")).toBe("no-store");
    const link = readDeepLink(page);
    expect(link.startsWith("zub://auth-callback?token=")).toBe(true);
    // The page also sends the browser on to the link.
    expect(page).toMatch(/http-equiv="refresh" content="0;url=zub:\/\/auth-callback/);
    const url = new URL(link);
    const once = url.searchParams.get("user")!;
    expect(once).toContain("%"); // still encoded after the usual query decoding
    const user = JSON.parse(decodeURIComponent(once));
    expect(user).toEqual({ id: expect.any(String), name: "Ana 100% Lopez", email: "ana@example.com", hasProductContext: false });

    const validated = await t.request("POST", "/api/auth/validate", undefined, { Authorization: `Bearer ${url.searchParams.get("token")}` });
    expect(validated.status).toBe(200);
    expect(validated.body).toEqual(user);
  });

  it("finds the same account for the same e-mail and issues a new token", async () => {
    const first = await t.signIn("Bo", "bo@example.com");
    const second = await t.signIn("Bo Jensen", "BO@example.com");
    expect(second.user.id).toBe(first.user.id);
    expect(second.user.name).toBe("Bo Jensen");
    expect(second.token).not.toBe(first.token);
    expect((await first.api("POST", "/api/auth/validate")).status).toBe(200);
  });

  it("carries the app's one-time state from the page it opened into the link, and drops anything else", async () => {
    const state = "Zk3_-q".repeat(7);
    const cases: Array<[string | undefined, string | null]> = [
      [state, state],
      [undefined, null],
      ['"><script>x</script>', null],
      ["short", null],
    ];
    for (const [given, carried] of cases) {
      const formPage = await (await fetch(`${t.base}/desktop-auth${given === undefined ? "" : `?state=${encodeURIComponent(given)}`}`)).text();
      expect(formPage).not.toContain("<script>x");
      const hidden = /<input type="hidden" name="state" value="([^"]*)">/.exec(formPage)?.[1];
      expect(hidden).toBe(carried ?? "");
      const link = new URL(readDeepLink(await (await post({ name: "St", email: "st@example.com", state: given ?? "" })).text()));
      expect(link.searchParams.get("state")).toBe(carried);
    }
  });

  it("does not print the token: it travels only in the link", async () => {
    const page = await (await post({ name: "Cy", email: "cy@example.com" })).text();
    const token = new URL(readDeepLink(page)).searchParams.get("token")!;
    const visible = page.replace(/<head>[\s\S]*<\/head>/, "").replace(/<[^>]*>/g, " ");
    expect(visible).not.toContain(token);
    expect(visible).toContain("If Zub does not open by itself, press the button.");
  });

  it("revokes the token at sign-out, and only that one", async () => {
    const first = await t.signIn("Di", "di@example.com");
    const second = await t.signIn("Di", "di@example.com");
    expect(await first.api("POST", "/api/auth/sign-out")).toMatchObject({ status: 200, body: { success: true } });
    expect((await first.api("POST", "/api/auth/validate")).status).toBe(401);
    expect((await first.api("POST", "/api/auth/sign-out")).status).toBe(401);
    expect((await second.api("POST", "/api/auth/validate")).status).toBe(200);
  });

  it("escapes what the user typed when it shows the form again", async () => {
    const res = await post({ name: '<script>alert("x")</script>', email: "not-an-email" });
    expect(res.status).toBe(400);
    const page = await res.text();
    expect(page).toContain("Enter a valid e-mail address");
    expect(page).not.toContain("<script>alert");
    expect(page).toContain("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;");
  });

  it("escapes the name in the finished page", async () => {
    const page = await (await post({ name: "<b>Eve</b>", email: "eve@example.com" })).text();
    expect(page).not.toContain("<b>Eve</b>");
  });

  it("keeps tokens only as hashes", async () => {
    const { token } = await t.signIn();
    const rows = t.service.context.db.prepare("SELECT token_hash FROM auth_tokens").all() as { token_hash: string }[];
    expect(rows.length).toBeGreaterThan(0);
    expect(rows.some((r) => r.token_hash === token)).toBe(false);
  });
});

describe("hasProductContext", () => {
  it.each([
    [{ company: "Acme", product: "Widgets" }, true],
    [{ company: "Acme", product: "  " }, false],
    [{ company: "", product: "Widgets" }, false],
    [null, false],
  ])("follows the stored product context %j", async (productContext, expected) => {
    const user = await t.signIn();
    expect((await user.api("PATCH", "/api/user/settings", { productContext })).status).toBe(200);
    expect((await user.api("POST", "/api/auth/validate")).body.hasProductContext).toBe(expected);
  });
});

describe("browser pages", () => {
  // A framing page could dress the sign-in or consent page up and trick the user into a click.
  it.each(["/desktop-auth", "/terms", "/privacy", "/calendar/consent?state=unknown"])("%s refuses to be framed and sends no referrer elsewhere", async (path) => {
    const res = await fetch(t.base + path);
    expect(res.headers.get("content-security-policy")).toContain("frame-ancestors 'none'");
    expect(res.headers.get("x-frame-options")).toBe("DENY");
    expect(res.headers.get("referrer-policy")).toBe("same-origin");
  });
});

describe("legal pages", () => {
  it.each(["/terms", "/privacy"])("%s is an HTML page", async (path) => {
    const res = await fetch(t.base + path);
    expect(res.status).toBe(200);
    expect(res.headers.get("content-type")).toMatch(/text\/html/);
    expect((await fetch(t.base + path, { method: "HEAD" })).status).toBe(200);
  });
});
