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
import { PendingSignInState } from "./sign-in-state";

export type LinkOutcome = "signed-in" | "refused" | "unreachable" | "awaiting-switch";

/** A valid sign-in link for another account, which waits until the user agrees to switch. */
export interface AccountSwitch {
  token: string;
  user: UserRecord;
}

export interface AuthSessionParts {
  store?: AuthStore;
  tokens?: TokenStore;
  validate?: (token: string) => Promise<UserRecord | null>;
  /** How a sign-in link's token is checked; tells a refusal from an unreachable service. */
  checkLink?: (token: string) => Promise<TokenCheck>;
  openUrl?: (url: string) => Promise<void>;
  revoke?: (token: string) => Promise<void>;
  signInState?: PendingSignInState;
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
  private readonly signInState: PendingSignInState;
  private pendingSwitch: AccountSwitch | null = null;
  private readonly switchListeners = new Set<() => void>();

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
    this.signInState = parts.signInState ?? new PendingSignInState();
  }

  /** The account a sign-in link offers to switch to, while the user has not answered. */
  accountSwitch = (): AccountSwitch | null => this.pendingSwitch;

  subscribeAccountSwitch = (listener: () => void): (() => void) => {
    this.switchListeners.add(listener);
    return () => this.switchListeners.delete(listener);
  };

  private setAccountSwitch(next: AccountSwitch | null): void {
    this.pendingSwitch = next;
    this.switchListeners.forEach((listener) => listener());
  }

  /** The user agreed: the offered account replaces the current one. */
  confirmAccountSwitch(): void {
    const offer = this.pendingSwitch;
    if (!offer) return;
    this.setAccountSwitch(null);
    this.completeSignIn(offer.token, offer.user);
  }

  /** The user said no: the current sign-in stays and the offered token is forgotten. */
  declineAccountSwitch(): void {
    if (this.pendingSwitch) this.setAccountSwitch(null);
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

  /**
   * Opens the service's sign-in page in the default browser with a fresh one-time state; fails
   * when the browser cannot be opened.
   */
  async login(): Promise<void> {
    const state = this.signInState.begin();
    await this.openUrl(`${serviceUrl()}/desktop-auth?state=${encodeURIComponent(state)}`);
  }

  logout(): void {
    this.declineAccountSwitch();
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
   * A sign-in link is taken only when it carries the state of the sign-in this app started (see
   * login()). Its token is then checked with the server, and the server's record is kept rather
   * than the one the link carries. A link the server refuses is dropped; one that could not be
   * checked (no answer) is kept so the user can try again. A link for another account while
   * someone is signed in waits for the user to agree to the switch.
   */
  async signInWithLink(token: string, state: string | null = null): Promise<LinkOutcome> {
    const stateCheck = this.signInState.take(state);
    if (stateCheck !== "accepted") {
      console.error(`[Zub Auth] A sign-in link was refused: it does not belong to a sign-in this app started (${stateCheck})`);
      return "refused";
    }
    return this.signInWithCheckedLink(token);
  }

  private async signInWithCheckedLink(token: string): Promise<LinkOutcome> {
    const check = await this.checkLink(token);
    if (check.kind === "unreachable") {
      console.error("[Zub Auth] The sign-in link could not be checked; the service did not answer:", check.error);
      this.setUncheckedLink(token);
      return "unreachable";
    }
    if (this.uncheckedLink === token) this.setUncheckedLink(null);
    if (check.kind === "refused") return "refused";
    const current = this.store.getState();
    if (current.isInitialized && current.user && current.token && current.user.id !== check.user.id) {
      this.setAccountSwitch({ token, user: check.user });
      return "awaiting-switch";
    }
    this.completeSignIn(token, check.user);
    return "signed-in";
  }

  /** Checks the link that could not be checked before, once more. */
  async retryUncheckedLink(): Promise<LinkOutcome | null> {
    const token = this.uncheckedLink;
    if (token === null) return null;
    const outcome = await this.signInWithCheckedLink(token);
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
