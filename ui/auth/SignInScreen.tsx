import { useState } from "react";
import { Sparkles } from "lucide-react";
import { useTranslation } from "react-i18next";
import { serviceUrl } from "../bridge/core-host";
import { openUrl } from "../bridge/platform-services";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { useAuth } from "./auth-context";
import { signInText } from "./sign-in-texts";
import { BrandPanel, FEATURES } from "./BrandPanel";

export function SignInScreen() {
  const { t } = useTranslation("login");
  const { login, signInError, linkUnchecked, retryLink } = useAuth();
  const language = useUiLanguage();
  const [retrying, setRetrying] = useState(false);
  const retry = async () => {
    setRetrying(true);
    await retryLink();
    setRetrying(false);
  };
  const [opening, setOpening] = useState(false);

  // The screen stays in its opening state until the sign-in link arrives and the app moves on.
  const startSignIn = async () => {
    setOpening(true);
    const opened = await login();
    if (!opened) setOpening(false);
  };

  const openLegalPage = (path: string) => {
    openUrl(`${serviceUrl()}${path}`).catch((error: unknown) => console.error("[App] Could not open", path, error));
  };

  return (
    <div className="flex h-screen w-screen bg-background text-foreground">
      <BrandPanel />
      <main className="flex flex-1 flex-col overflow-y-auto">
        <div className="flex flex-1 flex-col items-center justify-center px-8 py-10">
          <div className="w-full max-w-sm space-y-6">
            <div className="flex items-center gap-3 lg:hidden">
              <div className="flex h-10 w-10 items-center justify-center rounded-xl bg-primary text-xl font-bold text-white">
                {fixedEnglish("Z")}
              </div>
              <span className="text-2xl font-bold">Zub</span>
            </div>

            <div className="space-y-2">
              <h1 className="text-3xl font-bold">{t("welcome.title")}</h1>
              <p className="text-muted-foreground">{t("welcome.description")}</p>
            </div>

            {linkUnchecked && (
              <div role="alert" className="space-y-3 rounded-lg border border-warning/40 bg-warning/10 px-4 py-3 text-sm text-foreground">
                <p>{signInText(language, "linkUnchecked")}</p>
                <button
                  type="button"
                  onClick={() => void retry()}
                  disabled={retrying}
                  className="rounded-lg bg-foreground px-3 py-1.5 text-sm font-semibold text-background transition hover:opacity-90 disabled:opacity-60"
                >
                  {signInText(language, retrying ? "checking" : "tryAgain")}
                </button>
              </div>
            )}

            {signInError && (
              <div
                role="alert"
                className="rounded-lg border border-destructive/30 bg-destructive/10 px-4 py-3 text-sm text-destructive"
              >
                {signInError}
              </div>
            )}

            <button
              type="button"
              onClick={startSignIn}
              disabled={opening}
              className="flex h-12 w-full items-center justify-center gap-2 rounded-xl bg-primary font-semibold text-primary-foreground shadow-md transition hover:brightness-105 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:cursor-wait disabled:opacity-80"
            >
              {opening ? (
                <>
                  {t("openingBrowser")}
                  <PulsingDots />
                </>
              ) : (
                <>
                  <Sparkles className="h-5 w-5" aria-hidden />
                  {t("signIn")}
                </>
              )}
            </button>

            <p className="text-center text-sm text-muted-foreground">
              {t("noAccount")}{" "}
              <button
                type="button"
                onClick={startSignIn}
                className="font-medium text-primary hover:underline focus-visible:underline focus-visible:outline-none"
              >
                {t("signUp")}
              </button>
            </p>

            {opening && (
              <p className="text-center text-sm text-muted-foreground" role="status">
                {t("completeSignIn")}
              </p>
            )}

            <ul className="space-y-2 border-t border-border pt-6 text-sm text-muted-foreground lg:hidden">
              {FEATURES.map(({ key, icon: Icon }) => (
                <li key={key} className="flex items-center gap-2">
                  <Icon className="h-4 w-4 text-primary" aria-hidden />
                  {t(`features.${key}.title`)}
                </li>
              ))}
            </ul>
          </div>
        </div>

        <footer className="px-8 pb-6 text-center text-xs text-muted-foreground">
          {t("legal.agreement")}{" "}
          <button type="button" className="underline hover:text-foreground" onClick={() => openLegalPage("/terms")}>
            {t("legal.terms")}
          </button>{" "}
          {t("legal.and")}{" "}
          <button type="button" className="underline hover:text-foreground" onClick={() => openLegalPage("/privacy")}>
            {t("legal.privacy")}
          </button>
        </footer>
      </main>
    </div>
  );
}

function PulsingDots() {
  return (
    <span className="flex gap-1" aria-hidden>
      {[0, 150, 300].map((delay) => (
        <span key={delay} className="h-1.5 w-1.5 animate-pulse rounded-full bg-current" style={{ animationDelay: `${delay}ms` }} />
      ))}
    </span>
  );
}
