// The first-run set-up: four short steps that collect what the user sells, then a first
// practice call is offered. Shown by the app root while the account has no product context.
import { fixedEnglish } from "../i18n/fixed-english";
import { clsx } from "clsx";
import {
  ArrowLeft,
  ArrowRight,
  Brain,
  Building2,
  Check,
  GraduationCap,
  Loader2,
  Package,
  Play,
  Plus,
  Shield,
  Sparkles,
  Users,
  X,
  Zap,
  type LucideIcon,
} from "lucide-react";
import { AnimatePresence, m } from "motion/react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router-dom";
import { updateUserSettings, type ProductContext } from "../api/settings";
import { LanguagePill } from "../i18n/LanguagePill";
import { useUiLanguage } from "../i18n/use-ui-language";
import type { OnboardingProps } from "../shell/AppRoot";
import {
  addEntry,
  editEntry,
  EMPTY_FORM,
  isStepValid,
  MAX_ENTRIES,
  previewItems,
  productContextOf,
  removeEntry,
  STEP_COUNT,
  type ListKey,
  type OnboardingForm,
  type Step,
} from "./onboarding-form";
import { competitorPlaceholder, removeLabel, valuePropPlaceholder } from "./onboarding-texts";

export const PRACTICE_PATH = "/call?mode=training&scenario=skeptical&difficulty=easy";
const CELEBRATION_MS = 1500;
const FOCUS_DELAY_MS = 300;

const STEPS: Record<Step, { key: string; icon: LucideIcon }> = {
  1: { key: "company", icon: Building2 },
  2: { key: "product", icon: Package },
  3: { key: "competition", icon: Users },
  4: { key: "strengths", icon: Sparkles },
};

const INPUT =
  "input-enhanced w-full rounded-lg border border-input bg-card/60 px-3 py-2.5 text-sm text-foreground placeholder:text-muted-foreground/70 focus:outline-none";

export interface OnboardingScreenProps extends OnboardingProps {
  saveContext?: (context: ProductContext) => Promise<unknown>;
}

const saveToService = (productContext: ProductContext) => updateUserSettings({ productContext });

export function OnboardingScreen({ onComplete, onSkip, saveContext = saveToService }: OnboardingScreenProps) {
  const { t } = useTranslation("onboarding");
  const { t: tt } = useTranslation("training");
  const language = useUiLanguage();
  const navigate = useNavigate();
  const [form, setForm] = useState<OnboardingForm>(EMPTY_FORM);
  const [step, setStep] = useState<Step>(1);
  const [direction, setDirection] = useState<1 | -1>(1);
  const [saving, setSaving] = useState(false);
  const [finishing, setFinishing] = useState(false);
  const [error, setError] = useState("");
  const [celebrating, setCelebrating] = useState(false);
  const [offering, setOffering] = useState(false);
  // A second press before React re-renders must not send a second PATCH.
  const busy = useRef(false);
  const mounted = useRef(true);
  const celebrationTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const firstField = useRef<HTMLInputElement | HTMLTextAreaElement | null>(null);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      clearTimeout(celebrationTimer.current);
    };
  }, []);

  useEffect(() => {
    const timer = setTimeout(() => firstField.current?.focus(), FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [step]);

  const valid = isStepValid(step, form);
  const move = (by: 1 | -1) => {
    setDirection(by);
    setStep((current) => Math.min(STEP_COUNT, Math.max(1, current + by)) as Step);
  };

  const completeSetup = async () => {
    if (busy.current || !isStepValid(4, form)) return;
    busy.current = true;
    setError("");
    setSaving(true);
    try {
      await saveContext(productContextOf(form));
    } catch (failure) {
      console.error("[Zub] Failed to save onboarding:", failure);
      busy.current = false;
      if (!mounted.current) return;
      setSaving(false);
      setError(t("errors.saveFailed"));
      return;
    }
    busy.current = false;
    if (!mounted.current) return;
    setCelebrating(true);
    celebrationTimer.current = setTimeout(() => {
      setCelebrating(false);
      setOffering(true);
    }, CELEBRATION_MS);
  };

  // Completing re-reads the user record; on success the app root replaces this screen. If the
  // screen is still here afterwards, the record still has no context: back to the form with the error.
  const finish = async (practice: boolean) => {
    if (busy.current) return;
    busy.current = true;
    setFinishing(true);
    if (practice) navigate(PRACTICE_PATH);
    await onComplete();
    busy.current = false;
    if (!mounted.current) return;
    if (practice) navigate("/", { replace: true });
    setOffering(false);
    setCelebrating(false);
    setFinishing(false);
    setSaving(false);
    setError(t("errors.saveFailed"));
  };

  const stepInfo = STEPS[step];
  const StepIcon = stepInfo.icon;
  const preview = previewItems(form);
  const previewLines = [
    preview.company !== null && t("preview.yourCompany", { name: preview.company }),
    preview.hasProduct && t("preview.productDetails"),
    preview.competitors > 0 && t("preview.competitors", { count: preview.competitors }),
    preview.valueProps > 0 && t("preview.valueProps", { count: preview.valueProps }),
  ].filter((line): line is string => typeof line === "string");

  const setText = (key: "company" | "industry" | "product" | "pricing") => (value: string) =>
    setForm((current) => ({ ...current, [key]: value }));

  const list = (key: ListKey, placeholder: (index: number) => string, addLabel: string) => (
    <div className="space-y-2">
      {form[key].map((entry, index) => (
        <div key={index} className="flex items-center gap-2">
          <input
            ref={index === 0 ? (element) => void (firstField.current = element) : undefined}
            className={INPUT}
            aria-label={placeholder(index)}
            placeholder={placeholder(index)}
            value={entry}
            onChange={(event) => setForm((current) => editEntry(current, key, index, event.target.value))}
          />
          {form[key].length > 1 && (
            <button
              type="button"
              aria-label={`${removeLabel(language)} ${index + 1}`}
              onClick={() => setForm((current) => removeEntry(current, key, index))}
              className="rounded-lg p-2 text-muted-foreground transition-colors hover:bg-destructive/10 hover:text-destructive"
            >
              <X className="size-4" aria-hidden />
            </button>
          )}
        </div>
      ))}
      {form[key].length < MAX_ENTRIES && (
        <button
          type="button"
          onClick={() => setForm((current) => addEntry(current, key))}
          className="flex items-center gap-1.5 rounded-lg px-2 py-1.5 text-sm font-medium text-primary transition-colors hover:bg-primary/10"
        >
          <Plus className="size-4" aria-hidden />
          {addLabel}
        </button>
      )}
    </div>
  );

  const label = (text: string, required = false, htmlFor?: string) => (
    <label htmlFor={htmlFor} className="mb-1.5 block text-sm font-medium text-foreground">
      {text}
      {required && <span className="ml-0.5 text-red-500">*</span>}
    </label>
  );

  const body: Record<Step, React.ReactNode> = {
    1: (
      <div className="space-y-4">
        <div>
          {label(t("fields.companyName"), true, "onboarding-company")}
          <input
            id="onboarding-company"
            ref={(element) => void (firstField.current = element)}
            className={INPUT}
            placeholder={t("fields.companyPlaceholder")}
            value={form.company}
            maxLength={500}
            onChange={(event) => setText("company")(event.target.value)}
          />
        </div>
        <div>
          {label(t("fields.industry"), false, "onboarding-industry")}
          <input
            id="onboarding-industry"
            className={INPUT}
            placeholder={t("fields.industryPlaceholder")}
            value={form.industry}
            maxLength={500}
            onChange={(event) => setText("industry")(event.target.value)}
          />
        </div>
      </div>
    ),
    2: (
      <div className="space-y-4">
        <div>
          {label(t("fields.productDescription"), true, "onboarding-product")}
          <textarea
            id="onboarding-product"
            ref={(element) => void (firstField.current = element)}
            rows={3}
            className={clsx(INPUT, "resize-none")}
            placeholder={t("fields.productPlaceholder")}
            value={form.product}
            maxLength={2000}
            onChange={(event) => setText("product")(event.target.value)}
          />
          <p className="mt-1 text-xs text-muted-foreground">{t("fields.moreDetail")}</p>
        </div>
        <div>
          {label(t("fields.pricing"), false, "onboarding-pricing")}
          <input
            id="onboarding-pricing"
            className={INPUT}
            placeholder={t("fields.pricingPlaceholder")}
            value={form.pricing}
            maxLength={1000}
            onChange={(event) => setText("pricing")(event.target.value)}
          />
        </div>
      </div>
    ),
    3: (
      <div className="space-y-3">
        {list("competitors", (index) => competitorPlaceholder(language, index), t("fields.addCompetitor"))}
        <p className="text-xs text-muted-foreground">{t("fields.competitorAlert")}</p>
      </div>
    ),
    4: (
      <div className="space-y-3">
        {list("valueProps", (index) => valuePropPlaceholder(language, index), t("fields.addValueProp"))}
        <p className="text-xs text-muted-foreground">{t("fields.valuePropRequired")}</p>
      </div>
    ),
  };

  const enables: Array<[LucideIcon, string, string]> = [
    [Zap, t("preview.competitorAlerts"), t("preview.competitorAlertsDesc")],
    [Shield, t("preview.objectionHandling"), t("preview.objectionHandlingDesc")],
    [Sparkles, t("preview.valuePropCoaching"), t("preview.valuePropCoachingDesc")],
  ];

  return (
    <div className="bg-gradient-soft relative flex h-full w-full overflow-y-auto">
      <div className="absolute right-6 top-5 z-10">
        <LanguagePill />
      </div>
      <div className="m-auto w-full max-w-3xl px-6 py-10">
        <div className="mb-8 text-center">
          <div className="mx-auto mb-4 flex size-14 items-center justify-center rounded-2xl bg-primary text-2xl font-bold text-white shadow-lg">
            {fixedEnglish("Z")}
          </div>
          <h1 className="text-3xl font-bold tracking-tight text-foreground">{t("title")}</h1>
          <p className="mt-2 text-muted-foreground">{t("subtitle")}</p>
        </div>

        <div className="grid gap-6 md:grid-cols-3">
          <div className="glass glass-border rounded-2xl p-6 shadow-sm md:col-span-2">
            <ol className="mb-6 flex items-center" aria-label={`${step} / ${STEP_COUNT}`}>
              {([1, 2, 3, 4] as Step[]).map((number) => (
                <li key={number} className="flex flex-1 items-center last:flex-none">
                  <span
                    aria-current={number === step ? "step" : undefined}
                    className={clsx(
                      "flex size-8 shrink-0 items-center justify-center rounded-full text-sm font-semibold transition-all duration-300",
                      number === step && "scale-110 bg-primary text-primary-foreground shadow-md",
                      number < step && "bg-primary/15 text-primary",
                      number > step && "bg-muted text-muted-foreground",
                    )}
                  >
                    {number < step ? <Check className="size-4" aria-hidden /> : number}
                  </span>
                  {number < STEP_COUNT && (
                    <span className="mx-2 h-0.5 flex-1 overflow-hidden rounded bg-muted">
                      <span
                        className="block h-full bg-primary transition-[width] duration-300"
                        style={{ width: number < step ? "100%" : "0%" }}
                      />
                    </span>
                  )}
                </li>
              ))}
            </ol>

            {error && (
              <div role="alert" className="mb-4 rounded-lg border border-error/30 bg-error/10 px-3 py-2 text-sm text-error">
                {error}
              </div>
            )}

            <div className="mb-5 flex items-center gap-3">
              <span className="flex size-10 items-center justify-center rounded-xl bg-primary/10 text-primary">
                <StepIcon className="size-5" aria-hidden />
              </span>
              <div>
                <h2 className="font-semibold text-foreground">{t(`steps.${stepInfo.key}.title`)}</h2>
                <p className="text-sm text-muted-foreground">{t(`steps.${stepInfo.key}.description`)}</p>
              </div>
            </div>

            <div className="relative min-h-[180px] overflow-hidden">
              <AnimatePresence mode="wait" initial={false} custom={direction}>
                <m.div
                  key={step}
                  custom={direction}
                  initial={{ x: direction * 100, opacity: 0 }}
                  animate={{ x: 0, opacity: 1 }}
                  exit={{ x: direction * -100, opacity: 0 }}
                  transition={{ duration: 0.3 }}
                >
                  {body[step]}
                </m.div>
              </AnimatePresence>
            </div>

            <div className="mt-6 flex items-center justify-between border-t border-border/60 pt-4">
              <button
                type="button"
                onClick={() => move(-1)}
                disabled={step === 1}
                className="flex items-center gap-1.5 rounded-lg px-3 py-2 text-sm font-medium text-muted-foreground transition-colors hover:bg-muted hover:text-foreground disabled:pointer-events-none disabled:opacity-40"
              >
                <ArrowLeft className="size-4" aria-hidden />
                {t("actions.back")}
              </button>
              {step < STEP_COUNT ? (
                <button
                  type="button"
                  onClick={() => move(1)}
                  disabled={!valid}
                  className="flex items-center gap-1.5 rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-primary-foreground shadow-sm transition-opacity hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-40"
                >
                  {t("actions.continue")}
                  <ArrowRight className="size-4" aria-hidden />
                </button>
              ) : (
                <button
                  type="button"
                  onClick={() => void completeSetup()}
                  disabled={!valid || saving}
                  className="flex items-center gap-1.5 rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-primary-foreground shadow-sm transition-opacity hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-40"
                >
                  {saving ? <Loader2 className="size-4 animate-spin" aria-hidden /> : <Sparkles className="size-4" aria-hidden />}
                  {saving ? t("actions.saving") : t("actions.completeSetup")}
                </button>
              )}
            </div>
          </div>

          <div>
            <div className="glass glass-border rounded-2xl p-5 shadow-sm">
              <div className="mb-3 flex items-center gap-2">
                <Brain className="size-5 text-primary" aria-hidden />
                <h2 className="font-semibold text-foreground">{t("preview.title")}</h2>
              </div>
              <p className="mb-3 text-xs text-muted-foreground">{t("preview.subtitle")}</p>
              {previewLines.length > 0 ? (
                <ul className="space-y-2" aria-label={t("preview.title")}>
                  {previewLines.map((line) => (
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
            <button
              type="button"
              onClick={onSkip}
              className="mx-auto mt-4 block text-sm text-muted-foreground underline-offset-4 transition-colors hover:text-foreground hover:underline"
            >
              {t("actions.skipForNow")}
            </button>
          </div>
        </div>
      </div>

      <AnimatePresence>
        {celebrating && (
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
        )}
        {offering && (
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
                {tt("onboarding.title")}
              </h2>
              <p className="mt-2 text-sm text-muted-foreground">{tt("onboarding.description")}</p>
              <button
                type="button"
                disabled={finishing}
                onClick={() => void finish(true)}
                className="mt-6 flex w-full items-center justify-center gap-2 rounded-xl bg-primary px-4 py-3 text-sm font-semibold text-primary-foreground shadow-md transition-opacity hover:opacity-90 disabled:opacity-50"
              >
                {finishing ? <Loader2 className="size-4 animate-spin" aria-hidden /> : <Play className="size-4" aria-hidden />}
                {tt("onboarding.tryIt")}
              </button>
              <button
                type="button"
                disabled={finishing}
                onClick={() => void finish(false)}
                className="mt-3 text-sm text-muted-foreground transition-colors hover:text-foreground disabled:opacity-50"
              >
                {tt("onboarding.skip")}
              </button>
            </m.div>
          </m.div>
        )}
      </AnimatePresence>
    </div>
  );
}
