import { useState } from "react";
import { useTranslation } from "react-i18next";
import { ScreenPlaceholder } from "../common/ScreenPlaceholder";

// TODO(issue: onboarding) replace with OnboardingScreen; the two actions keep a new user from being stuck here.
export function OnboardingPlaceholder({ onComplete, onSkip }: { onComplete: () => Promise<void>; onSkip: () => void }) {
  const { t } = useTranslation("onboarding");
  const [busy, setBusy] = useState(false);
  return (
    <div className="flex h-screen flex-col items-center justify-center gap-6 bg-background text-foreground">
      <ScreenPlaceholder name="OnboardingScreen" />
      <div className="flex gap-3">
        <button
          type="button"
          className="rounded-lg border border-border px-4 py-2 text-sm"
          onClick={onSkip}
        >
          {t("actions.skipForNow")}
        </button>
        <button
          type="button"
          disabled={busy}
          className="rounded-lg bg-primary px-4 py-2 text-sm text-primary-foreground"
          onClick={() => {
            setBusy(true);
            void onComplete().finally(() => setBusy(false));
          }}
        >
          {t("actions.continue")}
        </button>
      </div>
    </div>
  );
}
