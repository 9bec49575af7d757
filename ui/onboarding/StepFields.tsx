// The fields of each set-up step. Each step edits the shared form through `onChange` and hands
// its first field to `firstField`, which the screen focuses when the step appears.
import { clsx } from "clsx";
import { Plus, X } from "lucide-react";
import type { Dispatch, ReactNode, SetStateAction } from "react";
import { useTranslation } from "react-i18next";
import { useUiLanguage } from "../i18n/use-ui-language";
import { addEntry, editEntry, MAX_ENTRIES, removeEntry, type ListKey, type OnboardingForm, type Step } from "./onboarding-form";
import { competitorPlaceholder, removeLabel, valuePropPlaceholder } from "./onboarding-texts";

const INPUT =
  "input-enhanced w-full rounded-lg border border-input bg-card/60 px-3 py-2.5 text-sm text-foreground placeholder:text-muted-foreground/70 focus:outline-none";

type FirstField = (element: HTMLInputElement | HTMLTextAreaElement | null) => void;

export interface StepFieldsProps {
  step: Step;
  form: OnboardingForm;
  onChange: Dispatch<SetStateAction<OnboardingForm>>;
  firstField: FirstField;
}

export function StepFields(props: StepFieldsProps) {
  switch (props.step) {
    case 1:
      return <CompanyStep {...props} />;
    case 2:
      return <ProductStep {...props} />;
    case 3:
      return <EntriesStep {...props} list="competitors" />;
    case 4:
      return <EntriesStep {...props} list="valueProps" />;
  }
}

function FieldLabel({ htmlFor, required = false, children }: { htmlFor: string; required?: boolean; children: ReactNode }) {
  return (
    <label htmlFor={htmlFor} className="mb-1.5 block text-sm font-medium text-foreground">
      {children}
      {required && <span className="ml-0.5 text-red-500">*</span>}
    </label>
  );
}

type TextKey = "company" | "industry" | "product" | "pricing";

function textSetter(onChange: StepFieldsProps["onChange"], key: TextKey) {
  return (value: string) => onChange((current) => ({ ...current, [key]: value }));
}

function CompanyStep({ form, onChange, firstField }: StepFieldsProps) {
  const { t } = useTranslation("onboarding");
  return (
    <div className="space-y-4">
      <div>
        <FieldLabel htmlFor="onboarding-company" required>
          {t("fields.companyName")}
        </FieldLabel>
        <input
          id="onboarding-company"
          ref={firstField}
          className={INPUT}
          placeholder={t("fields.companyPlaceholder")}
          value={form.company}
          maxLength={500}
          onChange={(event) => textSetter(onChange, "company")(event.target.value)}
        />
      </div>
      <div>
        <FieldLabel htmlFor="onboarding-industry">{t("fields.industry")}</FieldLabel>
        <input
          id="onboarding-industry"
          className={INPUT}
          placeholder={t("fields.industryPlaceholder")}
          value={form.industry}
          maxLength={500}
          onChange={(event) => textSetter(onChange, "industry")(event.target.value)}
        />
      </div>
    </div>
  );
}

function ProductStep({ form, onChange, firstField }: StepFieldsProps) {
  const { t } = useTranslation("onboarding");
  return (
    <div className="space-y-4">
      <div>
        <FieldLabel htmlFor="onboarding-product" required>
          {t("fields.productDescription")}
        </FieldLabel>
        <textarea
          id="onboarding-product"
          ref={firstField}
          rows={3}
          className={clsx(INPUT, "resize-none")}
          placeholder={t("fields.productPlaceholder")}
          value={form.product}
          maxLength={2000}
          onChange={(event) => textSetter(onChange, "product")(event.target.value)}
        />
        <p className="mt-1 text-xs text-muted-foreground">{t("fields.moreDetail")}</p>
      </div>
      <div>
        <FieldLabel htmlFor="onboarding-pricing">{t("fields.pricing")}</FieldLabel>
        <input
          id="onboarding-pricing"
          className={INPUT}
          placeholder={t("fields.pricingPlaceholder")}
          value={form.pricing}
          maxLength={1000}
          onChange={(event) => textSetter(onChange, "pricing")(event.target.value)}
        />
      </div>
    </div>
  );
}

const ENTRY_TEXTS = {
  competitors: { placeholder: competitorPlaceholder, add: "fields.addCompetitor", hint: "fields.competitorAlert" },
  valueProps: { placeholder: valuePropPlaceholder, add: "fields.addValueProp", hint: "fields.valuePropRequired" },
} as const;

/** A list of one-line entries (competitors or value propositions) with add and remove. */
function EntriesStep({ form, onChange, firstField, list }: StepFieldsProps & { list: ListKey }) {
  const { t } = useTranslation("onboarding");
  const language = useUiLanguage();
  const texts = ENTRY_TEXTS[list];
  const entries = form[list];
  return (
    <div className="space-y-3">
      <div className="space-y-2">
        {entries.map((entry, index) => (
          <div key={index} className="flex items-center gap-2">
            <input
              ref={index === 0 ? firstField : undefined}
              className={INPUT}
              aria-label={texts.placeholder(language, index)}
              placeholder={texts.placeholder(language, index)}
              value={entry}
              onChange={(event) => onChange((current) => editEntry(current, list, index, event.target.value))}
            />
            {entries.length > 1 && (
              <button
                type="button"
                aria-label={`${removeLabel(language)} ${index + 1}`}
                onClick={() => onChange((current) => removeEntry(current, list, index))}
                className="rounded-lg p-2 text-muted-foreground transition-colors hover:bg-destructive/10 hover:text-destructive"
              >
                <X className="size-4" aria-hidden />
              </button>
            )}
          </div>
        ))}
        {entries.length < MAX_ENTRIES && (
          <button
            type="button"
            onClick={() => onChange((current) => addEntry(current, list))}
            className="flex items-center gap-1.5 rounded-lg px-2 py-1.5 text-sm font-medium text-primary transition-colors hover:bg-primary/10"
          >
            <Plus className="size-4" aria-hidden />
            {t(texts.add)}
          </button>
        )}
      </div>
      <p className="text-xs text-muted-foreground">{t(texts.hint)}</p>
    </div>
  );
}
