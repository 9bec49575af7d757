// The shell's texts: navigation, shared actions and the feedback dialog.
export const common = {
  nav: {
    home: "Home",
    record: "Record",
    call: "Call",
    library: "Library",
    training: "Training",
    settings: "Settings",
  },
  actions: {
    continue: "Continue",
    back: "Back",
    refresh: "Refresh",
  },
  feedback: {
    button: "Feedback",
    title: "Send Feedback",
    subtitle: "Help us make Zub better for you",
    category: "Category",
    categories: {
      bug: "Bug Report",
      feature: "Feature Request",
      general: "General",
    },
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
};
