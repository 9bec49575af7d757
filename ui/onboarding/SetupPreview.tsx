// The card beside the form: what Zub has learned so far, and what that enables in a call.
import { Brain, Check, Shield, Sparkles, Zap, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import { previewItems, type OnboardingForm } from "./onboarding-form";

export function SetupPreview({ form }: { form: OnboardingForm }) {
  const { t } = useTranslation("onboarding");
  const preview = previewItems(form);
  const lines = [
    preview.company !== null && t("preview.yourCompany", { name: preview.company }),
    preview.hasProduct && t("preview.productDetails"),
    preview.competitors > 0 && t("preview.competitors", { count: preview.competitors }),
    preview.valueProps > 0 && t("preview.valueProps", { count: preview.valueProps }),
  ].filter((line): line is string => typeof line === "string");
  const enables: Array<[LucideIcon, string, string]> = [
    [Zap, t("preview.competitorAlerts"), t("preview.competitorAlertsDesc")],
    [Shield, t("preview.objectionHandling"), t("preview.objectionHandlingDesc")],
    [Sparkles, t("preview.valuePropCoaching"), t("preview.valuePropCoachingDesc")],
  ];

  return (
    <div className="glass glass-border rounded-2xl p-5 shadow-sm">
      <div className="mb-3 flex items-center gap-2">
        <Brain className="size-5 text-primary" aria-hidden />
        <h2 className="font-semibold text-foreground">{t("preview.title")}</h2>
      </div>
      <p className="mb-3 text-xs text-muted-foreground">{t("preview.subtitle")}</p>
      {lines.length > 0 ? (
        <ul className="space-y-2" aria-label={t("preview.title")}>
          {lines.map((line) => (
            <li key={line} className="flex items-start gap-2 text-sm text-foreground">
              <Check className="mt-0.5 size-4 shrink-0 text-primary" aria-hidden />
              <span className="min-w-0 break-words">{line}</span>
            </li>
          ))}
        </ul>
      ) : (
        <p className="text-sm italic text-muted-foreground">{t("preview.fillForm")}</p>
      )}
      <div className="mt-5 border-t border-border/60 pt-4">
        <p className="mb-3 text-xs font-semibold uppercase tracking-wide text-muted-foreground">{t("preview.enables")}</p>
        <ul className="space-y-3">
          {enables.map(([Icon, title, description]) => (
            <li key={title} className="flex items-start gap-2.5">
              <span className="flex size-7 shrink-0 items-center justify-center rounded-lg bg-primary/10 text-primary">
                <Icon className="size-3.5" aria-hidden />
              </span>
              <span>
                <span className="block text-sm font-medium text-foreground">{title}</span>
                <span className="block text-xs text-muted-foreground">{description}</span>
              </span>
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}
