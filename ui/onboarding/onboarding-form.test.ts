import { addEntry, EMPTY_FORM, isStepValid, previewItems, productContextOf, removeEntry, type OnboardingForm, type Step } from "./onboarding-form";

const form = (changes: Partial<OnboardingForm>): OnboardingForm => ({ ...EMPTY_FORM, ...changes });

describe("onboarding form", () => {
  it.each<[Step, Partial<OnboardingForm>, boolean]>([
    [1, { company: "" }, false],
    [1, { company: "   " }, false],
    [1, { company: " Acme " }, true],
    [2, { product: "\n " }, false],
    [2, { product: "CRM" }, true],
    [3, { competitors: [""] }, true],
    [4, { valueProps: ["", "  "] }, false],
    [4, { valueProps: ["", "Fast"] }, true],
  ])("step %i with %j is valid: %s", (step, changes, valid) => {
    expect(isStepValid(step, form(changes))).toBe(valid);
  });

  it.each<[string, Partial<OnboardingForm>, object]>([
    ["trims names and leaves out empty optional texts",
      { company: "  Acme ", product: " CRM\n", industry: "  ", pricing: "" },
      { company: "Acme", product: "CRM", competitors: [], valueProps: [] }],
    ["keeps non-blank entries as typed and drops blank ones",
      { company: "A", product: "B", competitors: [" Rival ", "  "], valueProps: ["", "Fast", " "], industry: " SaaS ", pricing: " $9 " },
      { company: "A", product: "B", competitors: [" Rival "], valueProps: ["Fast"], industry: "SaaS", pricing: "$9" }],
  ])("saves: %s", (_case, changes, expected) => {
    expect(productContextOf(form(changes))).toEqual(expected);
  });

  it("previews only what would be saved", () => {
    expect(previewItems(form({ company: "  ", competitors: [" ", "X"], valueProps: ["A", "", " "] }))).toEqual({
      company: null,
      hasProduct: false,
      competitors: 1,
      valueProps: 1,
    });
  });

  it("holds each list between one and five entries", () => {
    let current = EMPTY_FORM;
    for (let i = 0; i < 6; i++) current = addEntry(current, "competitors");
    expect(current.competitors).toHaveLength(5);
    expect(removeEntry(EMPTY_FORM, "valueProps", 0).valueProps).toHaveLength(1);
  });
});
