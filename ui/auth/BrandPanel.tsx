import { fixedEnglish } from "../i18n/fixed-english";
import { clsx } from "clsx";
import { EASE_OUT_EXPO, enterClass, motionVars } from "../common/motion/enter";
import { Brain, ListChecks, Mic } from "lucide-react";
import { useTranslation } from "react-i18next";

export const FEATURES = [
  { key: "transcription", icon: Mic },
  { key: "insights", icon: Brain },
  { key: "actions", icon: ListChecks },
] as const;

// The parts appear one after another.
const appear = (order: number) => motionVars({ opacity: 0, y: 12, durationMs: 500, delayMs: 100 + order * 100, ease: EASE_OUT_EXPO });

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

      <div className={clsx(enterClass, "relative flex items-center gap-3")} style={appear(0)}>
        <div className="flex h-10 w-10 items-center justify-center rounded-xl bg-white/20 text-xl font-bold">{fixedEnglish("Z")}</div>
        <span className="text-2xl font-bold">Zub</span>
      </div>

      <div className="relative space-y-8">
        <h2 className={clsx(enterClass, "text-4xl font-bold leading-tight")} style={appear(1)}>
          {t("tagline.line1")}
          <br />
          <span className="text-white/80">{t("tagline.line2")}</span>
        </h2>
        <p className={clsx(enterClass, "max-w-md text-lg text-white/80")} style={appear(2)}>
          {t("description")}
        </p>
        <ul className="space-y-4">
          {FEATURES.map(({ key, icon: Icon }, index) => (
            <li key={key} className={clsx(enterClass, "flex items-center gap-4")} style={appear(3 + index)}>
              <span className="flex h-11 w-11 shrink-0 items-center justify-center rounded-xl bg-white/15">
                <Icon className="h-5 w-5" aria-hidden />
              </span>
              <span>
                <span className="block font-semibold">{t(`features.${key}.title`)}</span>
                <span className="block text-sm text-white/75">{t(`features.${key}.description`)}</span>
              </span>
            </li>
          ))}
        </ul>
      </div>

      <p className={clsx(enterClass, "relative text-sm text-white/70")} style={appear(6)}>
        {t("trustedBy")}
      </p>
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
