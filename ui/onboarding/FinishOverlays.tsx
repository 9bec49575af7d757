// What covers the screen once the context is saved: a short celebration, then the offer of a
// first practice call.
import { Check, GraduationCap, Loader2, Play } from "lucide-react";
import { m } from "motion/react";
import { useTranslation } from "react-i18next";

export function Celebration() {
  const { t } = useTranslation("onboarding");
  return (
    <m.div
      key="celebration"
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      className="fixed inset-0 z-40 flex flex-col items-center justify-center bg-background/90 backdrop-blur"
    >
      <m.span
        initial={{ scale: 0 }}
        animate={{ scale: 1 }}
        transition={{ type: "spring", stiffness: 260, damping: 16 }}
        className="mb-5 flex size-20 items-center justify-center rounded-full bg-primary text-primary-foreground shadow-xl"
      >
        <Check className="size-10" aria-hidden />
      </m.span>
      <h2 className="text-2xl font-bold text-foreground">{t("celebration.title")}</h2>
      <p className="mt-2 text-muted-foreground">{t("celebration.subtitle")}</p>
    </m.div>
  );
}

export function PracticeOffer({ finishing, onFinish }: { finishing: boolean; onFinish: (practice: boolean) => void }) {
  const { t } = useTranslation("training");
  return (
    <m.div
      key="offer"
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      className="fixed inset-0 z-40 flex items-center justify-center bg-background/80 p-6 backdrop-blur"
    >
      <m.div
        role="dialog"
        aria-modal
        aria-labelledby="practice-offer-title"
        initial={{ y: 16, scale: 0.97 }}
        animate={{ y: 0, scale: 1 }}
        className="glass glass-border w-full max-w-md rounded-2xl p-6 text-center shadow-2xl"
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
      </m.div>
    </m.div>
  );
}
