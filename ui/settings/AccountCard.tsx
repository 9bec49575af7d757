// Who is signed in, with sign-out; or, when the screen is shown signed out, the way to sign in.
import { LogOut, Sparkles, User } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useAuth } from "../auth/auth-context";
import { displayName } from "../auth/user-record";
import { useUiLanguage } from "../i18n/use-ui-language";
import { screenText } from "./screen-texts";

export function AccountCard() {
  const { t } = useTranslation("settings");
  const language = useUiLanguage();
  const { user, isSignedIn, isLoading, signInError, login, logout } = useAuth();

  if (!isSignedIn || !user) {
    return (
      <div className="glass glass-border rounded-2xl p-6 text-center">
        <h3 className="text-lg font-semibold text-foreground">{screenText(language, "account")}</h3>
        <p className="mt-1 text-sm text-muted-foreground">{t("sections.account.signInDescription")}</p>
        {signInError && (
          <p role="alert" className="mt-3 rounded-lg bg-error/10 px-3 py-2 text-sm text-error">
            {signInError}
          </p>
        )}
        <button
          type="button"
          disabled={isLoading}
          onClick={() => void login()}
          className="mt-5 inline-flex w-full items-center justify-center gap-2 rounded-xl bg-primary px-6 py-3 text-base font-semibold text-primary-foreground shadow-md transition-opacity hover:opacity-90 disabled:opacity-60"
        >
          <Sparkles className="size-5" aria-hidden />
          {isLoading ? t("sections.account.loading") : t("sections.account.signIn")}
        </button>
        <p className="mt-2 text-xs text-muted-foreground">{t("sections.account.opensBrowser")}</p>
      </div>
    );
  }

  const name = displayName(user);
  return (
    <div className="glass glass-border flex items-center gap-4 rounded-2xl p-5">
      {user.imageUrl ? (
        <img src={user.imageUrl} alt={name} className="size-14 rounded-full object-cover ring-2 ring-primary/30" />
      ) : (
        <span className="flex size-14 items-center justify-center rounded-full bg-primary/10 text-primary">
          <User className="size-7" aria-hidden />
        </span>
      )}
      <div className="min-w-0 flex-1">
        <p className="truncate text-base font-semibold text-foreground">{name}</p>
        {user.email && <p className="truncate text-sm text-muted-foreground">{user.email}</p>}
      </div>
      <button
        type="button"
        onClick={logout}
        className="flex items-center gap-2 rounded-lg px-3 py-2 text-sm font-medium text-red-500 transition-colors hover:bg-red-500/10"
      >
        <LogOut className="size-4" aria-hidden />
        {t("sections.account.signOut")}
      </button>
    </div>
  );
}
