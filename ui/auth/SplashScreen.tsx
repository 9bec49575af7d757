import { useLayoutEffect } from "react";
import { Loader2 } from "lucide-react";
import { fixedEnglish } from "../i18n/fixed-english";
import { currentLanguage } from "../i18n/i18n";
import { signInText } from "./sign-in-texts";

/** Performance mark set when the splash first reaches the page, for start-up measurements. */
export const SPLASH_MARK = "zub:splash-rendered";

export function SplashScreen() {
  useLayoutEffect(() => {
    if (typeof performance !== "undefined" && performance.getEntriesByName(SPLASH_MARK).length === 0) {
      performance.mark(SPLASH_MARK);
    }
  }, []);

  return (
    <div
      className="flex h-screen w-screen flex-col items-center justify-center gap-6 bg-background"
      role="status"
      aria-label={signInText(currentLanguage(), "starting")}
    >
      <div className="flex h-16 w-16 items-center justify-center rounded-2xl bg-primary text-3xl font-bold text-white shadow-lg">
        {fixedEnglish("Z")}
      </div>
      <Loader2 className="h-6 w-6 animate-spin text-muted-foreground" aria-hidden />
    </div>
  );
}
