import { createContext, useCallback, useContext, useState, useSyncExternalStore, type ReactNode } from "react";
import { leaveForSignOut } from "../common/leave-guard";
import type { AuthSession } from "./auth-session";
import { isSignedIn } from "./auth-store";
import type { UserRecord } from "./user-record";

const AuthSessionContext = createContext<AuthSession | null>(null);

export function AuthProvider({ session, children }: { session: AuthSession; children: ReactNode }) {
  return <AuthSessionContext.Provider value={session}>{children}</AuthSessionContext.Provider>;
}

export function useAuthSession(): AuthSession {
  const session = useContext(AuthSessionContext);
  if (!session) throw new Error("useAuthSession needs an AuthProvider above it");
  return session;
}

const noSubscription = () => () => undefined;

/** The signed-in user's id, or null (also where no sign-in is provided, as in a screen's own tests). */
export function useSignedInAccount(): string | null {
  const session = useContext(AuthSessionContext);
  return useSyncExternalStore(session?.store.subscribe ?? noSubscription, () => session?.store.getState().user?.id ?? null);
}

export const OPEN_LOGIN_FAILED = "Failed to open login page";

export interface AuthView {
  user: UserRecord | null;
  isSignedIn: boolean;
  isLoading: boolean;
  /** This screen's sign-in error: empty, or "Failed to open login page". */
  signInError: string;
  /** Opens the sign-in page in the browser; resolves false (and sets the error) when it could not. */
  login(): Promise<boolean>;
  logout(): void;
  refreshUser(): Promise<void>;
  /** A sign-in link arrived but the service could not be reached to check it. */
  linkUnchecked: boolean;
  /** Checks that link again. */
  retryLink(): Promise<void>;
}

/** The sign-in state for a screen, with the sign-in error that screen shows. */
export function useAuth(): AuthView {
  const session = useAuthSession();
  const state = useSyncExternalStore(session.store.subscribe, session.store.getState);
  const [signInError, setSignInError] = useState("");

  const login = useCallback(async () => {
    setSignInError("");
    try {
      await session.login();
      return true;
    } catch (error) {
      console.error("[Zub Auth] Could not open the sign-in page:", error);
      setSignInError(OPEN_LOGIN_FAILED);
      return false;
    }
  }, [session]);

  // A call screen with something to lose asks before the account goes.
  const logout = useCallback(() => {
    leaveForSignOut(() => {
      session.logout();
      setSignInError("");
    });
  }, [session]);

  const refreshUser = useCallback(() => session.refreshUser(), [session]);
  const linkUnchecked = useSyncExternalStore(session.subscribeUncheckedLink, session.hasUncheckedLink);
  const retryLink = useCallback(async () => void (await session.retryUncheckedLink()), [session]);

  return {
    user: state.user,
    isSignedIn: isSignedIn(state),
    isLoading: !state.isInitialized,
    signInError,
    login,
    logout,
    refreshUser,
    linkUnchecked,
    retryLink,
  };
}
