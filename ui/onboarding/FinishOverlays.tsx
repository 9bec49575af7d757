// What covers the screen once the context is saved: a short celebration, then the offer of a
// first practice call.
import { Check, GraduationCap, Loader2, Play } from "lucide-react";
import { clsx } from "clsx";
import { EASE_OUT_EXPO, enterClass, motionVars, presenceClass, presenceVars, SPRING_SETTLE } from "../common/motion/enter";
import { usePresence } from "../common/motion/presence";
import { useTranslation } from "react-i18next";

const FADE_MS = 300;
const FADE = { opacity: 0, durationMs: FADE_MS };

export function Celebration({ shown }: { shown: boolean }) {
  const { t } = useTranslation("onboarding");
  const presence = usePresence(shown, FADE_MS);
  if (!presence.mounted) return null;
  return (
    <div
      onAnimationEnd={presence.onAnimationEnd}
      className={clsx(presenceClass(presence), "fixed inset-0 z-40 flex flex-col items-center justify-center bg-background/90 backdrop-blur")}
      style={presenceVars(presence, FADE)}
    >
      <span
        // A spring with a little overshoot, settled in about half a second.
        style={motionVars({ scale: 0, durationMs: 500, ease: SPRING_SETTLE })}
        className={clsx(enterClass, "mb-5 flex size-20 items-center justify-center rounded-full bg-primary text-primary-foreground shadow-xl")}
      >
        <Check className="size-10" aria-hidden />
      </span>
      <h2 className="text-2xl font-bold text-foreground">{t("celebration.title")}</h2>
      <p className="mt-2 text-muted-foreground">{t("celebration.subtitle")}</p>
    </div>
  );
}

export function PracticeOffer({ shown, finishing, onFinish }: { shown: boolean; finishing: boolean; onFinish: (practice: boolean) => void }) {
  const { t } = useTranslation("training");
  const presence = usePresence(shown, FADE_MS);
  if (!presence.mounted) return null;
  return (
    <div
      onAnimationEnd={presence.onAnimationEnd}
      className={clsx(presenceClass(presence), "fixed inset-0 z-40 flex items-center justify-center bg-background/80 p-6 backdrop-blur")}
      style={presenceVars(presence, FADE)}
    >
      <div
        role="dialog"
        aria-modal
        aria-labelledby="practice-offer-title"
        style={motionVars({ y: 16, scale: 0.97, durationMs: FADE_MS, ease: EASE_OUT_EXPO })}
        className={clsx(enterClass, "glass glass-border w-full max-w-md rounded-2xl p-6 text-center shadow-2xl")}
      >
        <span className="mx-auto mb-4 flex size-14 items-center justify-center rounded-2xl bg-purple-500/15 text-purple-500">
          <GraduationCap className="size-7" aria-hidden />
        </span>
        <h2 id="practice-offer-title" className="text-xl font-bold text-foreground">
          {t("onboarding.title")}
        </h2>
        <p className="mt-2 text-sm text-muted-foreground">{t("onboarding.description")}</p>
        <button
          type="button"
          disabled={finishing}
          onClick={() => onFinish(true)}
          className="mt-6 flex w-full items-center justify-center gap-2 rounded-xl bg-primary px-4 py-3 text-sm font-semibold text-primary-foreground shadow-md transition-opacity hover:opacity-90 disabled:opacity-50"
        >
          {finishing ? <Loader2 className="size-4 animate-spin" aria-hidden /> : <Play className="size-4" aria-hidden />}
          {t("onboarding.tryIt")}
        </button>
        <button
          type="button"
          disabled={finishing}
          onClick={() => onFinish(false)}
          className="mt-3 text-sm text-muted-foreground transition-colors hover:text-foreground disabled:opacity-50"
        >
          {t("onboarding.skip")}
        </button>
      </div>
    </div>
  );
}
