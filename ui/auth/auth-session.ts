// Who is signed in, and every way that changes: the start-up check, sign-in links, refresh and
// sign-out. Work that finishes after a newer sign-in or sign-out backs off instead of undoing it.
import { readStoredJson, removeStored, writeStored } from "../common/storage";
import { serviceUrl } from "../bridge/core-host";
import { openUrl } from "../bridge/platform-services";
import { AuthStore } from "./auth-store";
import { authTokens, type TokenStore } from "./token-store";
import { asUserRecord, USER_KEY, type UserRecord } from "./user-record";
import { checkToken, validateToken, type TokenCheck } from "./validate-token";

import { revokeToken } from "./revoke-token";

export type LinkOutcome = "signed-in" | "refused" | "unreachable";

export interface AuthSessionParts {
  store?: AuthStore;
  tokens?: TokenStore;
  validate?: (token: string) => Promise<UserRecord | null>;
  /** How a sign-in link's token is checked; tells a refusal from an unreachable service. */
  checkLink?: (token: string) => Promise<TokenCheck>;
  openUrl?: (url: string) => Promise<void>;
  revoke?: (token: string) => Promise<void>;
}

export class AuthSession {
  readonly store: AuthStore;
  private readonly tokens: TokenStore;
  private readonly validate: (token: string) => Promise<UserRecord | null>;
  private readonly openUrl: (url: string) => Promise<void>;
  private readonly checkLink: (token: string) => Promise<TokenCheck>;
  /** A sign-in link whose token could not be checked yet; the sign-in screen offers to try again. */
  private uncheckedLink: string | null = null;
  private readonly linkListeners = new Set<() => void>();
  private readonly revoke: (token: string) => Promise<void>;
  /** Bumped by every sign-in and sign-out; slower work started under an older value is dropped. */
  private epoch = 0;
  private startupCheck: Promise<void> | null = null;

  constructor(parts: AuthSessionParts = {}) {
    this.store = parts.store ?? new AuthStore();
    this.tokens = parts.tokens ?? authTokens;
    this.validate = parts.validate ?? validateToken;
    this.openUrl = parts.openUrl ?? openUrl;
    const validate = parts.validate;
    this.checkLink =
      parts.checkLink ??
      (validate
        ? async (token) => {
            const user = await validate(token);
            return user ? { kind: "valid", user } : { kind: "refused" };
          }
        : checkToken);
    this.revoke = parts.revoke ?? revokeToken;
  }

  /** True while a sign-in link waits to be checked again. */
  hasUncheckedLink = (): boolean => this.uncheckedLink !== null;

  subscribeUncheckedLink = (listener: () => void): (() => void) => {
    this.linkListeners.add(listener);
    return () => this.linkListeners.delete(listener);
  };

  private setUncheckedLink(token: string | null): void {
    if (this.uncheckedLink === token) return;
    this.uncheckedLink = token;
    this.linkListeners.forEach((listener) => listener());
  }

  /** Checks the stored sign-in; runs once however many screens ask. */
  initialize(): Promise<void> {
    this.startupCheck ??= this.checkStoredSignIn().catch((error: unknown) => {
      // Whatever went wrong, the user must reach the sign-in screen rather than a splash forever.
      console.error("[Zub Auth] Start-up sign-in check failed:", error);
      if (!this.store.getState().isInitialized) this.store.update({ user: null, token: null, isInitialized: true });
    });
    return this.startupCheck;
  }

  private async checkStoredSignIn(): Promise<void> {
    const epoch = this.epoch;
    const token = await this.tokens.load();
    if (epoch !== this.epoch) return;
    if (!token) {
      this.store.update({ isInitialized: true });
      return;
    }

    const storedUser = asUserRecord(readStoredJson(USER_KEY));
    if (storedUser) this.store.update({ user: storedUser, token });

    const user = await this.validate(token);
    if (epoch !== this.epoch) return; // a sign-in link landed meanwhile and wins
    if (user) {
      writeStored(USER_KEY, JSON.stringify(user));
      this.store.update({ user, token, isInitialized: true });
    } else {
      removeStored(USER_KEY);
      this.store.update({ user: null, token: null, isInitialized: true });
      await this.tokens.clear();
    }
  }

  /** Opens the service's sign-in page in the default browser; fails when the browser cannot be opened. */
  async login(): Promise<void> {
    await this.openUrl(`${serviceUrl()}/desktop-auth`);
  }

  logout(): void {
    const token = this.tokens.current();
    // Signed out here at once; the server forgets the token in the background.
    if (token) void this.revoke(token);
    this.epoch += 1;
    removeStored(USER_KEY);
    void this.tokens.clear();
    this.store.update({ user: null, token: null });
  }

  completeSignIn(token: string, user: UserRecord): void {
    this.epoch += 1;
    this.setUncheckedLink(null);
    writeStored(USER_KEY, JSON.stringify(user));
    void this.tokens.save(token);
    this.store.update({ user, token, isInitialized: true });
  }

  /**
   * A sign-in link is a login: its token is checked with the server first, and the server's record
   * is kept rather than the one the link carries. A link the server refuses is dropped; one that
   * could not be checked (no answer) is kept so the user can try again.
   */
  async signInWithLink(token: string): Promise<LinkOutcome> {
    const check = await this.checkLink(token);
    if (check.kind === "unreachable") {
      console.error("[Zub Auth] The sign-in link could not be checked; the service did not answer:", check.error);
      this.setUncheckedLink(token);
      return "unreachable";
    }
    if (this.uncheckedLink === token) this.setUncheckedLink(null);
    if (check.kind === "refused") return "refused";
    this.completeSignIn(token, check.user);
    return "signed-in";
  }

  /** Checks the link that could not be checked before, once more. */
  async retryUncheckedLink(): Promise<LinkOutcome | null> {
    const token = this.uncheckedLink;
    if (token === null) return null;
    const outcome = await this.signInWithLink(token);
    if (outcome === "refused") console.error("[App] Invalid auth deep link");
    return outcome;
  }

  /** Fetches the signed-in user's record again; a failure, or a sign-out meanwhile, changes nothing. */
  async refreshUser(): Promise<void> {
    const token = this.tokens.current();
    if (!token) return;
    const epoch = this.epoch;
    const user = await this.validate(token);
    if (!user || epoch !== this.epoch) return;
    writeStored(USER_KEY, JSON.stringify(user));
    this.store.update({ user });
  }
}
