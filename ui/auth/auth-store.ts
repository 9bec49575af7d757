import type { UserRecord } from "./user-record";

export interface AuthState {
  user: UserRecord | null;
  token: string | null;
  /** False until the start-up check has decided. */
  isInitialized: boolean;
}

/** The sign-in state shared by every screen; subscribers hear about every change. */
export class AuthStore {
  private state: AuthState = { user: null, token: null, isInitialized: false };
  private readonly subscribers = new Set<() => void>();

  getState = (): AuthState => this.state;

  subscribe = (subscriber: () => void): (() => void) => {
    this.subscribers.add(subscriber);
    return () => this.subscribers.delete(subscriber);
  };

  update(changes: Partial<AuthState>): void {
    this.state = { ...this.state, ...changes };
    this.subscribers.forEach((subscriber) => subscriber());
  }
}

export function isSignedIn(state: AuthState): boolean {
  return state.user !== null && state.token !== null;
}
