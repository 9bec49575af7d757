// The onboarding form: its start state, which steps may be left, what is saved and what the
// preview card counts. Pure, so each rule is tested as a table.
import type { ProductContext } from "../api/settings";

export interface OnboardingForm {
  company: string;
  industry: string;
  product: string;
  competitors: string[];
  valueProps: string[];
  pricing: string;
}

export type Step = 1 | 2 | 3 | 4;
export const STEP_COUNT = 4;
export const MAX_ENTRIES = 5;

export const EMPTY_FORM: OnboardingForm = {
  company: "",
  industry: "",
  product: "",
  competitors: [""],
  valueProps: [""],
  pricing: "",
};

const filled = (text: string) => text.trim() !== "";

export function isStepValid(step: Step, form: OnboardingForm): boolean {
  switch (step) {
    case 1:
      return filled(form.company);
    case 2:
      return filled(form.product);
    case 3:
      return true;
    case 4:
      return form.valueProps.some(filled);
  }
}

/** What "Complete Setup" saves: names trimmed, empty optional texts left out, blank entries dropped (kept ones as typed). */
export function productContextOf(form: OnboardingForm): ProductContext {
  const context: ProductContext = {
    company: form.company.trim(),
    product: form.product.trim(),
    competitors: form.competitors.filter(filled),
    valueProps: form.valueProps.filter(filled),
  };
  if (filled(form.industry)) context.industry = form.industry.trim();
  if (filled(form.pricing)) context.pricing = form.pricing.trim();
  return context;
}

export interface PreviewItems {
  company: string | null;
  hasProduct: boolean;
  competitors: number;
  valueProps: number;
}

/** The preview counts what would be saved, so entries of spaces do not count. */
export function previewItems(form: OnboardingForm): PreviewItems {
  return {
    company: filled(form.company) ? form.company.trim() : null,
    hasProduct: filled(form.product),
    competitors: form.competitors.filter(filled).length,
    valueProps: form.valueProps.filter(filled).length,
  };
}

export type ListKey = "competitors" | "valueProps";

export function addEntry(form: OnboardingForm, key: ListKey): OnboardingForm {
  return form[key].length < MAX_ENTRIES ? { ...form, [key]: [...form[key], ""] } : form;
}

export function removeEntry(form: OnboardingForm, key: ListKey, index: number): OnboardingForm {
  return form[key].length > 1 ? { ...form, [key]: form[key].filter((_, at) => at !== index) } : form;
}

export function editEntry(form: OnboardingForm, key: ListKey, index: number, text: string): OnboardingForm {
  return { ...form, [key]: form[key].map((entry, at) => (at === index ? text : entry)) };
}
