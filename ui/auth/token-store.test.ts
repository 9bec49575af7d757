import { TokenStore, type CredentialCommands } from "./token-store";

function fakeCommands(overrides: Partial<CredentialCommands> = {}) {
  let stored: string | null = null;
  const commands: CredentialCommands & { stored(): string | null } = {
    available: () => true,
    get: async () => stored,
    set: async (token) => {
      stored = token;
    },
    remove: async () => {
      stored = null;
    },
    stored: () => stored,
    ...overrides,
  };
  return commands;
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("TokenStore", () => {
  it("keeps a legacy web-storage token where it was when the credential store refuses it", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    localStorage.setItem("zub_auth_token", "legacy");
    const tokens = new TokenStore(fakeCommands({ set: () => Promise.reject(new Error("locked")) }));
    await expect(tokens.load()).resolves.toBe("legacy");
    expect(localStorage.getItem("zub_auth_token")).toBe("legacy");
    await tokens.clear();
    expect(localStorage.getItem("zub_auth_token")).toBeNull();
  });

  it("reads as signed out when the credential store cannot be read", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const tokens = new TokenStore(fakeCommands({ get: () => Promise.reject(new Error("no keyring")) }));
    await expect(tokens.load()).resolves.toBeNull();
  });

  it("does not let a slow start-up read overwrite a sign-in made meanwhile", async () => {
    let finishRead: (token: string | null) => void = () => {};
    const commands = fakeCommands({ get: () => new Promise((resolve) => (finishRead = resolve)) });
    const tokens = new TokenStore(commands);
    const loading = tokens.load();
    await tokens.save("fresh");
    finishRead("stale");
    await expect(loading).resolves.toBe("fresh");
    expect(tokens.current()).toBe("fresh");
    expect(commands.stored()).toBe("fresh");
  });

  it("applies a quick sign-out then sign-in to the store in that order, whatever each write takes", async () => {
    const started: string[] = [];
    const finish: Array<() => void> = [];
    let stored: string | null = "old";
    const slow = (label: string, apply: () => void) => () => {
      started.push(label);
      return new Promise<void>((resolve) => finish.push(() => (apply(), resolve())));
    };
    const tokens = new TokenStore(
      fakeCommands({
        remove: slow("remove", () => (stored = null)),
        set: (token) => slow(`set ${token}`, () => (stored = token))(),
      }),
    );
    const signOut = tokens.clear();
    const signIn = tokens.save("new");
    await Promise.resolve();
    expect(started).toEqual(["remove"]); // the sign-in waits for the sign-out to reach the store
    finish[0]();
    await signOut;
    await vi.waitFor(() => expect(started).toEqual(["remove", "set new"]));
    finish[1]();
    await signIn;
    expect(stored).toBe("new");
    expect(tokens.current()).toBe("new");
  });

  it("outside the desktop app keeps the token in memory only and says so once", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const tokens = new TokenStore(fakeCommands({ available: () => false }));
    await tokens.load();
    await tokens.save("t1");
    await tokens.save("t2");
    expect(tokens.current()).toBe("t2");
    expect(Object.values(localStorage)).not.toContain("t2");
    expect(warn).toHaveBeenCalledTimes(1);
  });
});
