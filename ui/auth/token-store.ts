// The bearer token lives in the operating system's credential store, reached through core
// commands; web storage would keep it in clear text where any script of the page can read it.
// Requests read it from an in-memory mirror, which sign-in, sign-out and start-up keep current.
// Writes reach the store one after another in the order they were made, so a quick sign-out
// then sign-in can never leave the older token stored.
import { invoke, isDesktopHost } from "../bridge/core-host";
import { bearerToken, TokenCell } from "../api/bearer-token";
import { readStored, removeStored } from "../common/storage";

/** Where older installs kept the token; moved into the credential store at start-up. */
export const LEGACY_TOKEN_KEY = "zub_auth_token";

export interface CredentialCommands {
  available(): boolean;
  get(): Promise<string | null>;
  set(token: string): Promise<void>;
  remove(): Promise<void>;
}

const coreCredentialCommands: CredentialCommands = {
  available: isDesktopHost,
  async get() {
    const token = await invoke<unknown>("auth_token_get");
    return typeof token === "string" && token !== "" ? token : null;
  },
  async set(token) {
    await invoke("auth_token_set", { token });
  },
  async remove() {
    await invoke("auth_token_delete");
  },
};

export class TokenStore {
  /** Bumped by every save and clear, so a slow start-up read never overwrites a newer sign-in. */
  private writes = 0;
  private warnedNoStore = false;
  /** The store writes in the order they were made; each starts when the one before has ended. */
  private lastWrite: Promise<void> = Promise.resolve();

  constructor(
    private readonly commands: CredentialCommands = coreCredentialCommands,
    private readonly mirror: TokenCell = new TokenCell(),
  ) {}

  /** The token for the next request, or null when signed out. */
  current(): string | null {
    return this.mirror.current();
  }

  private enqueueWrite(write: () => Promise<void>): Promise<void> {
    const next = this.lastWrite.then(write, write);
    this.lastWrite = next.catch(() => undefined);
    return next;
  }

  /** Reads the stored token once at start-up, moving a token left in web storage by an older install. */
  async load(): Promise<string | null> {
    const writesBefore = this.writes;
    const found = await this.readAtStartup();
    if (this.writes === writesBefore) this.mirror.set(found);
    return this.mirror.current();
  }

  private async readAtStartup(): Promise<string | null> {
    const legacy = readStored(LEGACY_TOKEN_KEY) || null;
    if (!this.commands.available()) {
      this.warnNoStore();
      removeStored(LEGACY_TOKEN_KEY);
      return legacy;
    }
    if (legacy) {
      try {
        await this.commands.set(legacy);
        removeStored(LEGACY_TOKEN_KEY);
      } catch (error) {
        // Leave it where it is: dropping it would sign the user out for a store hiccup.
        console.error("[Zub Auth] Could not move the saved sign-in into the credential store:", error);
        return legacy;
      }
    }
    try {
      return await this.commands.get();
    } catch (error) {
      console.error("[Zub Auth] Could not read the saved sign-in:", error);
      return null;
    }
  }

  save(token: string): Promise<void> {
    this.mirror.set(token);
    this.writes += 1;
    if (!this.commands.available()) {
      this.warnNoStore();
      return Promise.resolve();
    }
    return this.enqueueWrite(async () => {
      try {
        await this.commands.set(token);
      } catch (error) {
        // The sign-in still works for this run; it just will not survive a restart.
        console.error("[Zub Auth] Could not save the sign-in:", error);
      }
    });
  }

  clear(): Promise<void> {
    this.mirror.set(null);
    this.writes += 1;
    removeStored(LEGACY_TOKEN_KEY);
    if (!this.commands.available()) return Promise.resolve();
    return this.enqueueWrite(async () => {
      try {
        await this.commands.remove();
      } catch (error) {
        console.error("[Zub Auth] Could not remove the saved sign-in:", error);
      }
    });
  }

  private warnNoStore(): void {
    if (this.warnedNoStore) return;
    this.warnedNoStore = true;
    console.warn("[Zub Auth] No credential store outside the desktop app; the sign-in lasts until the page is closed.");
  }
}

/** The one token store of the running UI. */
export const authTokens = new TokenStore(coreCredentialCommands, bearerToken);
