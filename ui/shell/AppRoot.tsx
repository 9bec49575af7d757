// Picks what the window shows: the splash while the sign-in is checked, the sign-in screen,
// onboarding for a user without a product context, or the main view.
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { useAuth, useAuthSession } from "../auth/auth-context";
import { createDeepLinkHandler, type NoticeKind } from "../auth/deep-link-handler";
import { SignInScreen } from "../auth/SignInScreen";
import { SplashScreen } from "../auth/SplashScreen";
import { SwitchAccountDialog } from "../auth/SwitchAccountDialog";
import { clearCacheOnAccountSwitch } from "./account-switch";
import { AppLayout, type RenderRoutes } from "./AppLayout";
import { answerAppExit } from "./app-lifecycle";
import { NoticeToast, type Notice } from "./NoticeToast";
import { RecoverCallsPrompt } from "./RecoverCallsPrompt";
import { markVersionHealthy } from "./platform-services";

export interface OnboardingProps {
  /** Resolves once the user record has been fetched again. */
  onComplete(): Promise<void>;
  onSkip(): void;
}

export interface AppRootProps {
  renderRoutes: RenderRoutes;
  renderOnboarding(props: OnboardingProps): ReactNode;
  /** Drawn above the main view, e.g. the update banner. */
  overlay?: ReactNode;
}

export function AppRoot({ renderRoutes, renderOnboarding, overlay }: AppRootProps) {
  const session = useAuthSession();
  const { user, isSignedIn, isLoading, refreshUser } = useAuth();
  const queryClient = useQueryClient();
  const [onboardingSkipped, setOnboardingSkipped] = useState(false);
  const [notice, setNotice] = useState<Notice | null>(null);

  useEffect(() => {
    void session.initialize();
  }, [session]);

  // One handler for the whole run; remounts re-subscribe without re-reading the launch links.
  const startDeepLinks = useRef<(() => () => void) | null>(null);
  startDeepLinks.current ??= createDeepLinkHandler({
    session,
    invalidate: (prefix) => void queryClient.invalidateQueries({ queryKey: [...prefix] }),
    showNotice: (kind: NoticeKind, message: string) => setNotice({ kind, message }),
  });
  useEffect(() => startDeepLinks.current?.(), []);

  const signedOut = !isLoading && !isSignedIn;
  useEffect(() => {
    if (!signedOut) return;
    setOnboardingSkipped(false);
    setNotice(null);
  }, [signedOut]);

  useEffect(() => clearCacheOnAccountSwitch(session.store, queryClient), [session, queryClient]);

  // One answer to the app's "about to quit" for the whole page: call screens add their saves.
  useEffect(() => answerAppExit(), []);

  // Once the main view (or the sign-in screen) is on screen, this version counts as one that
  // starts; the launcher only rolls back a version that never gets this far.
  useEffect(() => {
    if (isLoading) return;
    const frame = requestAnimationFrame(() => {
      markVersionHealthy().catch((error: unknown) => console.warn("[Updater] Could not mark this version as started", error));
    });
    return () => cancelAnimationFrame(frame);
  }, [isLoading]);

  const closeNotice = useCallback(() => setNotice(null), []);
  const completeOnboarding = useCallback(() => refreshUser(), [refreshUser]);
  const skipOnboarding = useCallback(() => setOnboardingSkipped(true), []);

  if (isLoading) return <SplashScreen />;
  if (!isSignedIn || !user) return <SignInScreen />;
  if (user.hasProductContext === false && !onboardingSkipped) {
    return <>{renderOnboarding({ onComplete: completeOnboarding, onSkip: skipOnboarding })}</>;
  }
  return (
    <>
      <AppLayout key={user.id} renderRoutes={renderRoutes} />
      <RecoverCallsPrompt key={`recover-${user.id}`} account={user.id} />
      {notice && <NoticeToast notice={notice} onClose={closeNotice} />}
      <SwitchAccountDialog />
      {overlay}
    </>
  );
}
