import { calendarConnectedNotice, calendarErrorNotice, parseDeepLink, parseLinkUser } from "./deep-link";

const user = { id: "u1", name: "Ana 100% sure", email: "ana@x.io" };
const once = encodeURIComponent(JSON.stringify(user));
const twice = encodeURIComponent(once);

describe("parseDeepLink", () => {
  it.each([
    ["zub://auth-callback?token=abc&user=" + twice, { kind: "auth-callback", token: "abc", userText: once, state: null }],
    ["zub://auth-callback?token=abc&state=s-1", { kind: "auth-callback", token: "abc", userText: null, state: "s-1" }],
    ["zub://calendar-connected?provider=google&email=a%40b.io", { kind: "calendar-connected", provider: "google", email: "a@b.io" }],
    ["zub://calendar-connected", { kind: "calendar-connected", provider: null, email: null }],
    ["zub://calendar-error?error=access_denied#x", { kind: "calendar-error", error: "access_denied" }],
    // The first kind the text contains decides, wherever it appears.
    ["zub://x/calendar-error?next=auth-callback", { kind: "auth-callback", token: null, userText: null, state: null }],
  ])("%s", (url, expected) => {
    expect(parseDeepLink(url)).toEqual(expected);
  });

  it.each(["zub://settings", "https://example.com/", "", "zub://auth?token=x"])("ignores %j", (url) => {
    expect(parseDeepLink(url)).toBeNull();
  });
});

describe("parseLinkUser", () => {
  it("parses a user encoded twice, percent signs included", () => {
    const link = parseDeepLink(`zub://auth-callback?token=t&user=${twice}`);
    expect(link?.kind === "auth-callback" && parseLinkUser(link.userText!)).toEqual(user);
  });

  it("parses a user encoded once while its JSON has no percent sign", () => {
    const plain = { id: "u2", name: "Bo" };
    const link = parseDeepLink(`zub://auth-callback?token=t&user=${encodeURIComponent(JSON.stringify(plain))}`);
    expect(link?.kind === "auth-callback" && parseLinkUser(link.userText!)).toEqual(plain);
  });

  it.each([
    ["a user encoded once with a percent sign", once],
    ["a value that is not JSON", "hello"],
  ])("throws for %s", (_case, value) => {
    const link = parseDeepLink(`zub://auth-callback?token=t&user=${value}`);
    expect(() => link?.kind === "auth-callback" && parseLinkUser(link.userText!)).toThrow();
  });
});

describe("calendar notices", () => {
  it.each([
    ["google", "a@b.io", "Google Calendar connected (a@b.io)"],
    ["microsoft", null, "Microsoft Calendar connected"],
    [null, "", "Microsoft Calendar connected"],
    ["outlook", "c@d.io", "Microsoft Calendar connected (c@d.io)"],
  ])("connected %s %s -> %s", (provider, email, text) => {
    expect(calendarConnectedNotice(provider, email)).toBe(text);
  });

  it.each([
    ["access_denied", "Calendar access was denied. Please try again."],
    ["server_error", "Failed to connect calendar. Please try again."],
    [null, "Failed to connect calendar. Please try again."],
  ])("error %s -> %s", (error, text) => {
    expect(calendarErrorNotice(error)).toBe(text);
  });
});
