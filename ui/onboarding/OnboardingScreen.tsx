// The first-run set-up: four short steps that collect what the user sells, then a first
// practice call is offered. Shown by the app root while the account has no product context.
// The screen holds the form and its saving; each step's fields, the progress row, the preview
// and the closing overlays are drawn by their own components.
import { ArrowLeft, ArrowRight, Building2, Loader2, Package, Sparkles, Users, type LucideIcon } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router-dom";
import { updateUserSettings, type ProductContext } from "../api/settings";
import { fixedEnglish } from "../i18n/fixed-english";
import { LanguagePill } from "../i18n/LanguagePill";
import type { OnboardingProps } from "../shell/AppRoot";
import { SwitchPresence } from "../common/motion/SwitchPresence";
import { Celebration, PracticeOffer } from "./FinishOverlays";
import { EMPTY_FORM, isStepValid, productContextOf, STEP_COUNT, type OnboardingForm, type Step } from "./onboarding-form";
import { SetupPreview } from "./SetupPreview";
import { StepFields } from "./StepFields";
import { StepProgress } from "./StepProgress";

const STEP_SLIDE_MS = 300;

export const PRACTICE_PATH = "/call?mode=training&scenario=skeptical&difficulty=easy";
const CELEBRATION_MS = 1500;
const FOCUS_DELAY_MS = 300;

const STEPS: Record<Step, { key: string; icon: LucideIcon }> = {
  1: { key: "company", icon: Building2 },
  2: { key: "product", icon: Package },
  3: { key: "competition", icon: Users },
  4: { key: "strengths", icon: Sparkles },
};

export interface OnboardingScreenProps extends OnboardingProps {
  saveContext?: (context: ProductContext) => Promise<unknown>;
}

const saveToService = (productContext: ProductContext) => updateUserSettings({ productContext });

export function OnboardingScreen({ onComplete, onSkip, saveContext = saveToService }: OnboardingScreenProps) {
  const { t } = useTranslation("onboarding");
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
  const setFirstField = (element: HTMLInputElement | HTMLTextAreaElement | null) => void (firstField.current = element);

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
            <StepProgress step={step} />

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
              <SwitchPresence
                value={step}
                keyOf={String}
                render={(shown) => <StepFields step={shown} form={form} onChange={setForm} firstField={setFirstField} />}
                enter={{ x: direction * 100, opacity: 0, durationMs: STEP_SLIDE_MS }}
                exit={{ x: direction * -100, opacity: 0, durationMs: STEP_SLIDE_MS }}
              />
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
            <SetupPreview form={form} />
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

      <Celebration shown={celebrating} />
      <PracticeOffer shown={offering} finishing={finishing} onFinish={(practice) => void finish(practice)} />
    </div>
  );
}
