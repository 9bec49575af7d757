// The sign-in screen's texts.
export const login = {
  features: {
    transcription: {
      title: "Real-time Transcription",
      description: "Every word captured as you speak",
    },
    insights: {
      title: "AI-Powered Insights",
      description: "Detect buying signals, objections & more",
    },
    actions: {
      title: "Smart Action Items",
      description: "Never miss a follow-up again",
    },
  },
  tagline: {
    line1: "Your AI Coach for",
    line2: "every sales call",
  },
  description:
    "Real-time transcription, intelligent insights, and automated follow-ups. Close more deals with less effort.",
  trustedBy: "Trusted by 1,000+ sales teams worldwide",
  welcome: {
    title: "Welcome back",
    description: "Sign in to start recording your calls",
  },
  signIn: "Sign in with your account",
  signUp: "Sign up for free",
  noAccount: "Don't have an account?",
  openingBrowser: "Opening browser",
  completeSignIn: "Complete sign-in in your browser, then return here.",
  legal: {
    agreement: "By signing in, you agree to our",
    terms: "Terms",
    and: "and",
    privacy: "Privacy Policy",
  },
  accountSwitch: {
    title: "Switch to {{email}}?",
    description: "A sign-in from your browser is for {{email}}. You are signed in as {{current}}. Calls you record after switching are saved to {{email}}.",
    stay: "Stay signed in as {{current}}",
    confirm: "Switch account",
  },
};
