import { installFakeBridge, type FakeBridge } from "../bridge/testing/fake-bridge";
import { AuthSession } from "./auth-session";
import { PendingSignInState, SIGN_IN_STATE_LIFETIME_MS } from "./sign-in-state";
import { TokenStore } from "./token-store";
import type { UserRecord } from "./user-record";

// validate() answers only when the test says so, to order the races.
function controlledValidation() {
  const pending: Array<{ token: string; settle: (user: UserRecord | null) => void }> = [];
  const validate = (token: string) => new Promise<UserRecord | null>((settle) => pending.push({ token, settle }));
  const answer = async (token: string, user: UserRecord | null) => {
    await vi.waitFor(() => expect(pending.some((p) => p.token === token)).toBe(true));
    const index = pending.findIndex((p) => p.token === token);
    pending.splice(index, 1)[0].settle(user);
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  const asked = (token: string) => vi.waitFor(() => expect(pending.some((p) => p.token === token)).toBe(true));
  return { validate, answer, asked };
}

const alice: UserRecord = { id: "u-alice", name: "Alice", email: "a@x.io", hasProductContext: true };
const bob: UserRecord = { id: "u-bob", name: "Bob", email: "b@x.io", hasProductContext: true };

let host: FakeBridge;
let credential: string | null;

beforeEach(() => {
  localStorage.clear();
  host = installFakeBridge();
  credential = null;
  host.handle("auth_token_get", () => credential);
  host.handle("auth_token_set", (args) => {
    credential = String(args?.token);
  });
  host.handle("auth_token_delete", () => {
    credential = null;
  });
});
afterEach(() => host.uninstall());

function newSession() {
  const validation = controlledValidation();
  const tokens = new TokenStore();
  const revoked: string[] = [];
  const clock = { now: 1_000_000 };
  const signInState = new PendingSignInState(() => clock.now);
  const session = new AuthSession({
    tokens,
    validate: validation.validate,
    revoke: async (token) => void revoked.push(token),
    signInState,
    openUrl: async () => undefined,
  });
  /** The state a link of the sign-in this session starts now carries. */
  const startSignIn = () => signInState.begin();
  return { session, tokens, revoked, clock, startSignIn, ...validation };
}

describe("start-up check", () => {
  it("with nothing stored decides at once: signed out", async () => {
    const { session } = newSession();
    await session.initialize();
    expect(session.store.getState()).toEqual({ user: null, token: null, isInitialized: true });
  });

  it("shows the stored record while validating, then the server's record", async () => {
    credential = "tok-a";
    localStorage.setItem("zub_user", JSON.stringify({ ...alice, name: "Old name" }));
    const { session, answer } = newSession();
    const done = session.initialize();
    await vi.waitFor(() => expect(session.store.getState().user?.name).toBe("Old name"));
    expect(session.store.getState().isInitialized).toBe(false);
    await answer("tok-a", alice);
    await done;
    expect(session.store.getState()).toEqual({ user: alice, token: "tok-a", isInitialized: true });
    expect(JSON.parse(localStorage.getItem("zub_user")!)).toEqual(alice);
  });

  it.each([
    ["malformed JSON", "{not json"],
    ["a record without id", JSON.stringify({ name: "x" })],
    ["a JSON array", "[1,2]"],
  ])("treats a stored user that is %s as absent", async (_case, stored) => {
    credential = "tok-a";
    localStorage.setItem("zub_user", stored);
    const { session, answer } = newSession();
    const done = session.initialize();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(session.store.getState()).toEqual({ user: null, token: null, isInitialized: false });
    await answer("tok-a", alice);
    await done;
    expect(session.store.getState().user).toEqual(alice);
  });

  it("erases the stored sign-in when the server refuses it or cannot be reached", async () => {
    credential = "tok-a";
    localStorage.setItem("zub_user", JSON.stringify(alice));
    const { session, tokens, answer } = newSession();
    const done = session.initialize();
    await answer("tok-a", null);
    await done;
    expect(session.store.getState()).toEqual({ user: null, token: null, isInitialized: true });
    expect(localStorage.getItem("zub_user")).toBeNull();
    expect(credential).toBeNull();
    expect(tokens.current()).toBeNull();
  });

  it("ends on the sign-in screen even when the check itself breaks", async () => {
    credential = "tok-a";
    vi.spyOn(console, "error").mockImplementation(() => {});
    const session = new AuthSession({ tokens: new TokenStore(), validate: () => Promise.reject(new Error("boom")) });
    await session.initialize();
    expect(session.store.getState()).toEqual({ user: null, token: null, isInitialized: true });
    vi.restoreAllMocks();
  });

  it("runs once however often it is asked for", async () => {
    credential = "tok-a";
    const { session, answer } = newSession();
    const first = session.initialize();
    expect(session.initialize()).toBe(first);
    await answer("tok-a", alice);
    await first;
    expect(host.calls.filter((call) => call.command === "auth_token_get")).toHaveLength(1);
  });

  it("moves a token left in web storage by an older install into the credential store", async () => {
    localStorage.setItem("zub_auth_token", "legacy-tok");
    const { session, tokens, answer } = newSession();
    const done = session.initialize();
    await answer("legacy-tok", alice);
    await done;
    expect(credential).toBe("legacy-tok");
    expect(localStorage.getItem("zub_auth_token")).toBeNull();
    expect(tokens.current()).toBe("legacy-tok");
    expect(session.store.getState().user).toEqual(alice);
  });
});

describe("races", () => {
  it("a sign-in link during a stale validation wins, whatever the old check answers", async () => {
    for (const staleAnswer of [null, alice]) {
      credential = "tok-old";
      localStorage.setItem("zub_user", JSON.stringify(alice));
      const { session, tokens, answer, asked, startSignIn } = newSession();
      const startup = session.initialize();
      await asked("tok-old");
      const link = session.signInWithLink("tok-new", startSignIn());
      await answer("tok-new", bob);
      await expect(link).resolves.toBe("signed-in");
      await answer("tok-old", staleAnswer);
      await startup;
      expect(session.store.getState()).toEqual({ user: bob, token: "tok-new", isInitialized: true });
      expect(JSON.parse(localStorage.getItem("zub_user")!)).toEqual(bob);
      expect(tokens.current()).toBe("tok-new");
      expect(credential).toBe("tok-new");
    }
  });

  it("a refused sign-in link leaves the start-up outcome alone", async () => {
    credential = "tok-old";
    const { session, answer, asked, startSignIn } = newSession();
    const startup = session.initialize();
    await asked("tok-old");
    const link = session.signInWithLink("tok-forged", startSignIn());
    await answer("tok-forged", null);
    await expect(link).resolves.toBe("refused");
    await answer("tok-old", alice);
    await startup;
    expect(session.store.getState()).toEqual({ user: alice, token: "tok-old", isInitialized: true });
  });

  it("refreshUser that finishes after a logout stores nothing", async () => {
    const { session, tokens, answer } = newSession();
    await session.initialize();
    session.completeSignIn("tok-a", alice);
    const refresh = session.refreshUser();
    session.logout();
    await answer("tok-a", { ...alice, name: "Renamed" });
    await refresh;
    expect(session.store.getState()).toEqual({ user: null, token: null, isInitialized: true });
    expect(localStorage.getItem("zub_user")).toBeNull();
    expect(tokens.current()).toBeNull();
  });

  it("refreshUser replaces the record on success and keeps it on failure", async () => {
    const { session, answer } = newSession();
    await session.initialize();
    session.completeSignIn("tok-a", alice);
    let refresh = session.refreshUser();
    await answer("tok-a", { ...alice, hasProductContext: false });
    await refresh;
    expect(session.store.getState().user?.hasProductContext).toBe(false);
    refresh = session.refreshUser();
    await answer("tok-a", null);
    await refresh;
    expect(session.store.getState().user?.id).toBe("u-alice");
    expect(session.store.getState().token).toBe("tok-a");
  });
});

describe("logout and sign-in", () => {
  it("logout erases both stored values, revokes the token on the server and keeps the store initialised", async () => {
    const { session, tokens, revoked } = newSession();
    await session.initialize();
    session.completeSignIn("tok-a", alice);
    await vi.waitFor(() => expect(credential).toBe("tok-a"));
    session.logout();
    await vi.waitFor(() => expect(credential).toBeNull());
    expect(revoked).toEqual(["tok-a"]);
    expect(localStorage.getItem("zub_user")).toBeNull();
    expect(tokens.current()).toBeNull();
    expect(session.store.getState()).toEqual({ user: null, token: null, isInitialized: true });
  });

  it("never keeps the token in web storage", async () => {
    const { session } = newSession();
    await session.initialize();
    session.completeSignIn("tok-a", alice);
    await vi.waitFor(() => expect(credential).toBe("tok-a"));
    const everything = Object.keys(localStorage).map((key) => localStorage.getItem(key)).join("\n");
    expect(everything).not.toContain("tok-a");
  });

  it("opens the service's sign-in page with a fresh state each time", async () => {
    const opened: string[] = [];
    const session = new AuthSession({ tokens: new TokenStore(), openUrl: async (url) => void opened.push(url) });
    installFakeBridge({ serviceUrl: "https://svc.example/" });
    await session.login();
    await session.login();
    const states = opened.map((url) => {
      expect(url).toMatch(/^https:\/\/svc\.example\/desktop-auth\?state=[\w-]{43}$/);
      return new URL(url).searchParams.get("state");
    });
    expect(states[0]).not.toBe(states[1]);
  });
});

describe("sign-in links are bound to a sign-in this app started", () => {
  // Each case: what happens before the link, the state the link carries, and whether it signs in.
  const cases: Array<{
    name: string;
    arrange(t: ReturnType<typeof newSession>): Promise<string | null>;
    outcome: string;
  }> = [
    { name: "no sign-in started", arrange: async () => "made-up-state", outcome: "refused" },
    { name: "a link without a state", arrange: async (t) => (t.startSignIn(), null), outcome: "refused" },
    { name: "a wrong state", arrange: async (t) => (t.startSignIn(), "wrong-state"), outcome: "refused" },
    { name: "the state of an earlier sign-in", arrange: async (t) => { const old = t.startSignIn(); t.startSignIn(); return old; }, outcome: "refused" },
    {
      name: "a state older than its lifetime",
      arrange: async (t) => { const s = t.startSignIn(); t.clock.now += SIGN_IN_STATE_LIFETIME_MS + 1; return s; },
      outcome: "refused",
    },
    {
      name: "a state just inside its lifetime",
      arrange: async (t) => { const s = t.startSignIn(); t.clock.now += SIGN_IN_STATE_LIFETIME_MS; return s; },
      outcome: "signed-in",
    },
    {
      name: "a state already used",
      arrange: async (t) => {
        const s = t.startSignIn();
        const first = t.session.signInWithLink("tok-first", s);
        await t.answer("tok-first", alice);
        await first;
        t.session.logout();
        return s;
      },
      outcome: "refused",
    },
  ];

  it.each(cases)("$name: $outcome", async ({ arrange, outcome }) => {
    const t = newSession();
    await t.session.initialize();
    const state = await arrange(t);
    const link = t.session.signInWithLink("tok-link", state);
    if (outcome === "signed-in") await t.answer("tok-link", bob);
    await expect(link).resolves.toBe(outcome);
    expect(t.session.store.getState().token).toBe(outcome === "signed-in" ? "tok-link" : null);
  });

  it("a hostile link with a wrong state does not spoil the sign-in the user is completing", async () => {
    const t = newSession();
    await t.session.initialize();
    const state = t.startSignIn();
    await expect(t.session.signInWithLink("tok-hostile", "guessed")).resolves.toBe("refused");
    const link = t.session.signInWithLink("tok-real", state);
    await t.answer("tok-real", alice);
    await expect(link).resolves.toBe("signed-in");
  });

  it("while signed in, a link for another account waits for the user; declining keeps the account", async () => {
    const t = newSession();
    await t.session.initialize();
    t.session.completeSignIn("tok-alice", alice);
    for (const answerUser of ["decline", "confirm"] as const) {
      const link = t.session.signInWithLink("tok-bob", t.startSignIn());
      await t.answer("tok-bob", bob);
      await expect(link).resolves.toBe("awaiting-switch");
      expect(t.session.accountSwitch()).toEqual({ token: "tok-bob", user: bob });
      expect(t.session.store.getState().user).toEqual(alice);
      if (answerUser === "decline") {
        t.session.declineAccountSwitch();
        expect(t.session.store.getState()).toMatchObject({ user: alice, token: "tok-alice" });
      } else {
        t.session.confirmAccountSwitch();
        expect(t.session.store.getState()).toMatchObject({ user: bob, token: "tok-bob" });
      }
      expect(t.session.accountSwitch()).toBeNull();
    }
  });

  it("while signed in, a fresh link for the same account just renews the token", async () => {
    const t = newSession();
    await t.session.initialize();
    t.session.completeSignIn("tok-old", alice);
    const link = t.session.signInWithLink("tok-new", t.startSignIn());
    await t.answer("tok-new", alice);
    await expect(link).resolves.toBe("signed-in");
    expect(t.session.accountSwitch()).toBeNull();
    expect(t.session.store.getState().token).toBe("tok-new");
  });
});
