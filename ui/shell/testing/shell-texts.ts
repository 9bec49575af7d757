// English texts of the keys the shell and sign-in screens show, for tests that render them.
import i18next, { type i18n } from "i18next";
import { initReactI18next } from "react-i18next";

export const SHELL_TEXTS_EN = {
  common: {
    nav: { home: "Home", record: "Record", call: "Call", library: "Library", training: "Training", settings: "Settings" },
    actions: { continue: "Continue", back: "Back", refresh: "Refresh" },
    feedback: {
      button: "Feedback",
      title: "Send Feedback",
      subtitle: "Help us make Zub better for you",
      category: "Category",
      categories: { bug: "Bug Report", feature: "Feature Request", general: "General" },
      messagePlaceholder: {
        bug: "Describe what happened and what you expected...",
        feature: "Describe the feature you'd like to see...",
        general: "Share your thoughts...",
      },
      messageLabel: "Your feedback",
      rewardHint: "We reward our top contributors. Just saying.",
      submit: "Send Feedback",
      submitting: "Sending...",
      successTitle: "Thanks for your feedback!",
      successMessage: "We read every message and appreciate your input.",
    },
  },
  login: {
    features: {
      transcription: { title: "Real-time Transcription", description: "Every word captured as you speak" },
      insights: { title: "AI-Powered Insights", description: "Detect buying signals, objections & more" },
      actions: { title: "Smart Action Items", description: "Never miss a follow-up again" },
    },
    tagline: { line1: "Your AI Coach for", line2: "every sales call" },
    description:
      "Real-time transcription, intelligent insights, and automated follow-ups. Close more deals with less effort.",
    trustedBy: "Trusted by 1,000+ sales teams worldwide",
    welcome: { title: "Welcome back", description: "Sign in to start recording your calls" },
    signIn: "Sign in with your account",
    signUp: "Sign up for free",
    noAccount: "Don't have an account?",
    openingBrowser: "Opening browser",
    completeSignIn: "Complete sign-in in your browser, then return here.",
    legal: { agreement: "By signing in, you agree to our", terms: "Terms", and: "and", privacy: "Privacy Policy" },
  },
} as const;

export function createShellI18n(): i18n {
  const instance = i18next.createInstance();
  void instance.use(initReactI18next).init({
    lng: "en",
    fallbackLng: "en",
    ns: Object.keys(SHELL_TEXTS_EN),
    defaultNS: "common",
    resources: { en: SHELL_TEXTS_EN },
    interpolation: { escapeValue: false },
    initAsync: false,
  });
  return instance;
}
