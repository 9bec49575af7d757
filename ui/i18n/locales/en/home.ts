// The home dashboard's texts.
export const home = {
  greeting: {
    morning: "Good morning",
    afternoon: "Good afternoon",
    evening: "Good evening",
  },
  hero: {
    startRecording: "Start Recording",
    orPressR: "or press R",
  },
  weekly: {
    title: "This Week",
    talk: "talk",
    calls: "calls",
    goals: "goals",
  },
  aiTips: {
    excellentGoals: "Excellent goal completion this week! Your structured approach is paying off.",
    noCalls: "No calls recorded this week. Start tracking your calls to get personalized insights.",
    overdueActions: "You have several overdue actions. Consider blocking time to clear them before your next call.",
    keepTracking: "Keep tracking your calls to unlock personalized coaching insights.",
  },
  recentCalls: {
    noCalls: "No Calls Yet",
    startRecording: "Start recording calls to build your library and unlock AI-powered insights",
  },
  briefing: {
    overdueActions: "You have {{count}} overdue action",
    overdueActionsPlural: "You have {{count}} overdue actions",
    greatWeek: "Great week - {{percent}}% goal completion!",
    pendingActions: "{{count}} actions pending. Time to make progress!",
    clearSchedule: "Your schedule is clear. Perfect time to follow up on pending deals.",
    letsGo: "Let's crush it!",
  },
  chat: {
    title: "Sales Intelligence",
    placeholder: "Ask about your sales patterns...",
    emptyPrompt: "Ask me about your sales patterns, product feedback, and strategy...",
    q1: "Why are prospects not buying? What are the top objections?",
    q2: "What features do prospects ask for the most?",
    q3: "Based on my calls, what should we build next?",
    q4: "Which calls had the best deal health and why?",
    q5: "What sales strategy should I follow based on my data?",
  },
};
