// The practice dashboard's, session detail's and practice offer's texts.
export const training = {
  title: "Training Mode",
  subtitle: "Practice your pitch with AI-powered buyers",
  skills: {
    discovery: "Discovery",
    objectionHandling: "Objection Handling",
    valueArticulation: "Value Articulation",
    rapport: "Rapport",
    closing: "Closing",
    listening: "Active Listening",
  },
  scenario: {
    title: "Choose Your Scenario",
    skeptical: {
      name: "Skeptical Buyer",
      description: "Needs proof for every claim. Challenges assumptions.",
    },
    technical: {
      name: "Technical Buyer",
      description: "Deep technical questions about architecture & security.",
    },
    budget: {
      name: "Budget-Focused",
      description: "Cost-conscious. Wants ROI and pushes for discounts.",
    },
    executive: {
      name: "Busy Executive",
      description: "C-level with no time. Wants the bottom line fast.",
    },
    comparison: {
      name: "Comparison Shopper",
      description: "Evaluating multiple vendors. Compares everything.",
    },
    custom: {
      name: "Custom Scenario",
      description: "Define your own buyer persona and objections.",
    },
  },
  difficulty: {
    title: "Difficulty Level",
    easy: { name: "Easy" },
    medium: { name: "Medium" },
    hard: { name: "Hard" },
  },
  start: {
    button: "Start Practice Call",
    loading: "Starting...",
  },
  hero: {
    recommended: "Try recommended: {{scenario}}",
  },
  custom: {
    objections: "Custom Objections (optional)",
    placeholder: "Enter objections the buyer should raise, one per line...",
  },
  stats: {
    sessions: "Sessions",
    avgScore: "Avg Score",
    weeklyGoal: "Weekly Goal",
    streakDays: "{{count}} day streak",
    streakDays_plural: "{{count}} day streak",
  },
  history: {
    title: "Recent Sessions",
    viewAll: "View all",
    empty: {
      title: "Ready to practice?",
      description: "Your first session takes just 5 minutes. Pick a scenario and start improving!",
    },
  },
  progress: {
    title: "Skill Progress",
    sessionsLabel: "sessions",
    scoreTrend: "Recent Scores",
    skills: "Skills",
    strength: "Strength",
    focusArea: "Focus Area",
    recommendations: {
      firstSession: "Start your first training session to get personalized insights!",
      moreSessions: "Complete a few more sessions to unlock detailed skill analysis.",
      focusArea: 'Focus on {{skill}} - try the "Skeptical Buyer" scenario to practice.',
      excellent: "Excellent work! Try harder difficulty levels to keep improving.",
      keepPracticing: "Keep practicing! Consistency is key to mastering sales conversations.",
    },
  },
  onboarding: {
    title: "Want to try a practice call?",
    description: "Test your pitch with an AI buyer before your first real call. Get feedback on what to improve.",
    tryIt: "Try a Practice Call",
    skip: "Skip for now",
  },
  detail: {
    backToTraining: "Back to Training",
    practiceAgain: "Practice Again",
    summary: "Session Summary",
    strengths: "What You Did Well",
    areasToImprove: "Areas to Improve",
    suggestions: "Try this:",
    keyMoments: "Key Moments",
    skillBreakdown: "Skill Breakdown",
    nextSteps: "Suggested Practice",
    transcript: "Full Transcript",
    you: "You",
    buyer: "AI Buyer",
    tryAgain: "Try Again",
    error: {
      title: "Session Not Found",
      description: "This training session could not be loaded.",
      retry: "Try Again",
    },
    noAnalysis: {
      title: "Analysis Not Available",
      description:
        "This session was too short or the analysis could not be completed. Try a longer practice session for detailed feedback.",
    },
  },
};
