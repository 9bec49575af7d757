import { startLoopbackServer, type LoopbackServer } from "../common/testing/loopback-server";
import { installFakeBridge, type FakeBridge } from "../bridge/testing/fake-bridge";
import { AuthSession } from "./auth-session";
import { createDeepLinkHandler, type DeepLinkHooks } from "./deep-link-handler";
import { PendingSignInState } from "./sign-in-state";
import { TokenStore } from "./token-store";

// Sign-in links are checked with a real HTTP server that knows two tokens.
const serverUsers: Record<string, object> = {
  "Bearer good-token": { id: "srv-1", name: "Server Name", email: "s@x.io", hasProductContext: true },
  "Bearer other-token": { id: "srv-2", name: "Other", email: "o@x.io", hasProductContext: true },
};

let server: LoopbackServer;
let host: FakeBridge;
let hooks: DeepLinkHooks & { invalidated: unknown[][]; notices: Array<[string, string]> };
let errors: string[];
let signInState: PendingSignInState;

beforeAll(async () => {
  server = await startLoopbackServer();
  server.respond((request) => {
    const user = serverUsers[String(request.headers.authorization)];
    return user ? { body: user } : { status: 401, body: { error: "Invalid token" } };
  });
});
afterAll(() => server.close());

beforeEach(async () => {
  localStorage.clear();
  host = installFakeBridge({ serviceUrl: server.url });
  signInState = new PendingSignInState();
  const session = new AuthSession({ tokens: new TokenStore(), signInState });
  await session.initialize();
  const invalidated: unknown[][] = [];
  const notices: Array<[string, string]> = [];
  hooks = {
    session,
    invalidated,
    notices,
    invalidate: (prefix) => invalidated.push([...prefix]),
    showNotice: (kind, message) => notices.push([kind, message]),
  };
  errors = [];
  vi.spyOn(console, "error").mockImplementation((...parts: unknown[]) => void errors.push(String(parts[0])));
});
afterEach(() => {
  vi.restoreAllMocks();
  host.uninstall();
});

const linkUser = (user: object) => encodeURIComponent(encodeURIComponent(JSON.stringify(user)));
const state = () => hooks.session.store.getState();
/** The state query value of a link that answers the sign-in the app has just started. */
const started = () => `state=${signInState.begin()}`;

function startWith(launchLinks: string[] | null) {
  host.handle("plugin:deep-link|get_current", () => launchLinks);
  return createDeepLinkHandler(hooks)();
}

describe("deep-link handler", () => {
  it("signs in from the launch link with the server's record, not the link's", async () => {
    startWith([`zub://auth-callback?token=good-token&user=${linkUser({ id: "forged", name: "Link Name" })}&${started()}`]);
    await vi.waitFor(() => expect(state().user?.id).toBe("srv-1"));
    expect(state()).toMatchObject({ token: "good-token", isInitialized: true, user: { name: "Server Name" } });
    expect(JSON.parse(localStorage.getItem("zub_user")!).id).toBe("srv-1");
  });

  it("handles later links; one for another account waits until the user agrees to switch", async () => {
    const stop = startWith(null);
    await vi.waitFor(() => expect(host.listenerCount("deep-link://new-url")).toBe(1));
    host.emit("deep-link://new-url", [`zub://auth-callback?token=good-token&user=${linkUser({ id: "a" })}&${started()}`]);
    await vi.waitFor(() => expect(state().user?.id).toBe("srv-1"));
    host.emit("deep-link://new-url", [`zub://auth-callback?token=other-token&user=${linkUser({ id: "b" })}&${started()}`]);
    await vi.waitFor(() => expect(hooks.session.accountSwitch()?.user.id).toBe("srv-2"));
    expect(state().user?.id).toBe("srv-1");
    hooks.session.confirmAccountSwitch();
    expect(state().user?.id).toBe("srv-2");
    stop();
    expect(host.listenerCount("deep-link://new-url")).toBe(0);
  });

  it.each([
    ["a token the server refuses", `token=forged&user=${linkUser({ id: "x" })}`, ["[App] Invalid auth deep link"]],
    ["no token", `user=${linkUser({ id: "x" })}`, ["[App] Invalid auth deep link"]],
    ["no user", "token=good-token", ["[App] Invalid auth deep link"]],
    ["a user that is not JSON", "token=good-token&user=nope", ["[App] Failed to parse deep link:", "[App] Invalid auth deep link"]],
    [
      "a once-encoded user holding a percent sign",
      `token=good-token&user=${encodeURIComponent(JSON.stringify({ id: "x", name: "100%" }))}`,
      ["[App] Failed to parse deep link:", "[App] Invalid auth deep link"],
    ],
    ["no state of a sign-in the app started", `token=good-token&user=${linkUser({ id: "x" })}`, ["[App] Invalid auth deep link"]],
  ])("ignores a sign-in link with %s", async (_case, query, logged) => {
    const link = `zub://auth-callback?${query}`;
    startWith([_case.startsWith("no state") ? link : `${link}&${started()}`]);
    await vi.waitFor(() => expect(errors).toContain("[App] Invalid auth deep link"));
    expect(errors.filter((line) => line.startsWith("[App]"))).toEqual(logged);
    expect(state()).toEqual({ user: null, token: null, isInitialized: true });
    expect(localStorage.getItem("zub_user")).toBeNull();
  });

  it("turns calendar links into notices and refreshes the calendar entries", async () => {
    startWith([
      "zub://calendar-connected?provider=google&email=me%40x.io",
      "zub://calendar-connected",
      "zub://calendar-error?error=access_denied",
      "zub://calendar-error",
      "zub://something-else",
    ]);
    await vi.waitFor(() => expect(hooks.notices).toHaveLength(4));
    expect(hooks.notices).toEqual([
      ["success", "Google Calendar connected (me@x.io)"],
      ["success", "Microsoft Calendar connected"],
      ["error", "Calendar access was denied. Please try again."],
      ["error", "Failed to connect calendar. Please try again."],
    ]);
    expect(hooks.invalidated).toEqual([["calendar"], ["calendar"]]);
  });

  it("logs a setup failure and handles nothing later", async () => {
    host.handle("plugin:deep-link|get_current", () => {
      throw new Error("no deep-link service");
    });
    createDeepLinkHandler(hooks)();
    await vi.waitFor(() => expect(errors).toContain("[App] Deep link setup failed:"));
    expect(host.listenerCount("deep-link://new-url")).toBe(0);
  });

  it("reads the launch links only once across restarts of the handler", async () => {
    host.handle("plugin:deep-link|get_current", () => ["zub://calendar-error"]);
    const start = createDeepLinkHandler(hooks);
    start()();
    const stop = start();
    await vi.waitFor(() => expect(host.listenerCount("deep-link://new-url")).toBe(1));
    stop();
    await vi.waitFor(() => expect(hooks.notices).toHaveLength(1));
    expect(host.calls.filter((call) => call.command === "plugin:deep-link|get_current")).toHaveLength(1);
  });
});
