import { fixedEnglish } from "../i18n/fixed-english";
import { m } from "motion/react";
import { Brain, ListChecks, Mic } from "lucide-react";
import { useTranslation } from "react-i18next";

export const FEATURES = [
  { key: "transcription", icon: Mic },
  { key: "insights", icon: Brain },
  { key: "actions", icon: ListChecks },
] as const;

const appear = (order: number) => ({
  initial: { opacity: 0, y: 12 },
  animate: { opacity: 1, y: 0 },
  transition: { duration: 0.5, delay: 0.1 + order * 0.1, ease: [0.16, 1, 0.3, 1] as const },
});

/** The left half of the wide sign-in screen: what Zub does, on the primary gradient. */
export function BrandPanel() {
  const { t } = useTranslation("login");
  return (
    <aside
      className="relative hidden w-1/2 flex-col justify-between overflow-hidden bg-gradient-to-br from-primary to-[hsl(142_70%_30%)] p-12 text-white lg:flex"
      data-testid="brand-panel"
    >
      <SoftLight className="-left-24 -top-24 h-96 w-96" />
      <SoftLight className="-bottom-32 right-0 h-[28rem] w-[28rem]" />

      <m.div className="relative flex items-center gap-3" {...appear(0)}>
        <div className="flex h-10 w-10 items-center justify-center rounded-xl bg-white/20 text-xl font-bold">{fixedEnglish("Z")}</div>
        <span className="text-2xl font-bold">Zub</span>
      </m.div>

      <div className="relative space-y-8">
        <m.h2 className="text-4xl font-bold leading-tight" {...appear(1)}>
          {t("tagline.line1")}
          <br />
          <span className="text-white/80">{t("tagline.line2")}</span>
        </m.h2>
        <m.p className="max-w-md text-lg text-white/80" {...appear(2)}>
          {t("description")}
        </m.p>
        <ul className="space-y-4">
          {FEATURES.map(({ key, icon: Icon }, index) => (
            <m.li key={key} className="flex items-center gap-4" {...appear(3 + index)}>
              <span className="flex h-11 w-11 shrink-0 items-center justify-center rounded-xl bg-white/15">
                <Icon className="h-5 w-5" aria-hidden />
              </span>
              <span>
                <span className="block font-semibold">{t(`features.${key}.title`)}</span>
                <span className="block text-sm text-white/75">{t(`features.${key}.description`)}</span>
              </span>
            </m.li>
          ))}
        </ul>
      </div>

      <m.p className="relative text-sm text-white/70" {...appear(6)}>
        {t("trustedBy")}
      </m.p>
    </aside>
  );
}

// A still patch of light, drawn as a radial gradient: a blurred shape kept moving forever would
// cost the web process a filtered layer and a core's share of CPU for as long as the screen shows.
function SoftLight({ className }: { className: string }) {
  return (
    <div
      aria-hidden
      className={`pointer-events-none absolute rounded-full bg-[radial-gradient(closest-side,rgb(255_255_255/0.16),transparent)] ${className}`}
    />
  );
}
