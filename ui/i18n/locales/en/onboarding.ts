// The first-run set-up's texts.
export const onboarding = {
  title: "Let's set up your Zub",
  subtitle: "Tell us about what you sell so we can give you personalized coaching.",
  steps: {
    company: {
      title: "Your Company",
      description: "Tell us about where you work",
    },
    product: {
      title: "What You Sell",
      description: "Describe your product or service",
    },
    competition: {
      title: "Competition",
      description: "Who do you compete against?",
    },
    strengths: {
      title: "Your Strengths",
      description: "What makes you stand out?",
    },
  },
  fields: {
    companyName: "Company Name",
    companyPlaceholder: "e.g., Acme Corp",
    industry: "Industry",
    industryPlaceholder: "e.g., SaaS, Healthcare, Finance",
    productDescription: "Product/Service Description",
    productPlaceholder: "e.g., We sell project management software for construction teams...",
    moreDetail: "More detail = better coaching",
    pricing: "Pricing",
    pricingPlaceholder: "e.g., $99/month, $10k-50k annual",
    addCompetitor: "Add competitor",
    competitorAlert: "We'll alert you when these come up in calls",
    addValueProp: "Add value prop",
    valuePropRequired: "At least one required — helps us coach you on what to emphasize",
  },
  preview: {
    title: "AI Coach Preview",
    subtitle: "Here's what your AI coach will know:",
    yourCompany: "Your company: {{name}}",
    productDetails: "Your product/service details",
    competitors: "{{count}} competitors to watch for",
    valueProps: "{{count}} key value propositions",
    fillForm: "Fill in the form to see what your AI will learn",
    enables: "This enables:",
    competitorAlerts: "Competitor Alerts",
    competitorAlertsDesc: "Instant notice when rivals come up",
    objectionHandling: "Objection Handling",
    objectionHandlingDesc: "Coached responses to pushback",
    valuePropCoaching: "Value Prop Coaching",
    valuePropCoachingDesc: "Reminders to highlight strengths",
  },
  celebration: {
    title: "You're all set!",
    subtitle: "Your AI coach is ready to help you close deals",
  },
  actions: {
    continue: "Continue",
    back: "Back",
    completeSetup: "Complete Setup",
    skipForNow: "Skip for now",
    saving: "Saving...",
  },
  errors: {
    saveFailed: "Failed to save. Please try again.",
  },
};
