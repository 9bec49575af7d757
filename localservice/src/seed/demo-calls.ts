// Conversations for the demo account: short, realistic exchanges that exercise the rules.
export interface DemoCall {
  title: string;
  daysAgo: number;
  minutes: number;
  goals: Array<[string, boolean]>;
  lines: Array<[speaker: string, text: string]>;
}

export const DEMO_CALLS: DemoCall[] = [
  {
    title: "Discovery call — Acme Corp",
    daysAgo: 0,
    minutes: 24,
    goals: [["Qualify budget and timeline", true], ["Identify key decision makers", true], ["Understand pain points", false]],
    lines: [
      ["spk_0", "Thanks for making the time today, Jordan. How are things at Acme?"],
      ["spk_1", "Busy. Our team spends hours every week on manual reporting and it's frustrating."],
      ["spk_0", "Our platform automates that reporting. What does the process look like today?"],
      ["spk_1", "Spreadsheets mostly. How much does it cost for a team of twenty?"],
      ["spk_0", "It's forty nine dollars per seat per month. What budget and timeline do you have in mind?"],
      ["spk_1", "We have budget this quarter, but I need to check with my CFO."],
      ["spk_0", "Makes sense. Shall we schedule a demo with your CFO next week?"],
      ["spk_1", "Sounds good, send over a calendar invite."],
    ],
  },
  {
    title: "Product demo for Globex",
    daysAgo: 1,
    minutes: 41,
    goals: [["Show the integrations", true], ["Agree on a pilot", false]],
    lines: [
      ["spk_0", "Let me show you how our platform connects to your CRM."],
      ["spk_1", "Does it integrate with Salesforce? That's a must for us."],
      ["spk_0", "Yes, the Salesforce integration syncs every five minutes."],
      ["spk_1", "Impressive. We currently use a competitor though, and switching is a pain."],
      ["spk_0", "Understood. We migrate your data for you in the first week."],
      ["spk_1", "I'm not sure the team is ready for a change right now."],
    ],
  },
  {
    title: "Pricing review — Initech",
    daysAgo: 3,
    minutes: 18,
    goals: [["Present the proposal", true], ["Handle pricing objections", false]],
    lines: [
      ["spk_0", "I sent the proposal yesterday. Any questions?"],
      ["spk_1", "Honestly it's too expensive for us at the moment."],
      ["spk_0", "I hear you. Our customers usually save ten hours a week, which pays for it in a month."],
      ["spk_1", "Maybe later this year. Can you do a better price?"],
    ],
  },
  {
    title: "Follow-up with Umbrella Health",
    daysAgo: 5,
    minutes: 27,
    goals: [["Review pilot results", true], ["Get a signed contract", true]],
    lines: [
      ["spk_0", "How did the pilot go for your team?"],
      ["spk_1", "We love it. Reporting time went down by half."],
      ["spk_0", "Great to hear. What would you need to move forward?"],
      ["spk_1", "Send the contract and we'll sign up this week."],
      ["spk_0", "I'll send it today and schedule the onboarding call."],
    ],
  },
  {
    title: "Intro call — Stark Industries",
    daysAgo: 9,
    minutes: 12,
    goals: [["Understand pain points", false]],
    lines: [
      ["spk_0", "Thanks for joining. What made you take this call?"],
      ["spk_1", "We're looking at alternatives for our reporting tool."],
      ["spk_0", "What is the biggest problem with the current one?"],
      ["spk_1", "It's slow and nobody trusts the numbers."],
    ],
  },
];

export interface DemoPractice {
  daysAgo: number;
  type: string;
  difficulty: string;
  lines: Array<[speaker: "user" | "ai", text: string]>;
}

export const DEMO_PRACTICE: DemoPractice[] = [
  {
    daysAgo: 4,
    type: "skeptical",
    difficulty: "easy",
    lines: [
      ["ai", "Hi, I'm Alex from TechCorp. What did you want to discuss?"],
      ["user", "Thanks for your time Alex. Our platform automates reporting for operations teams."],
      ["ai", "Everyone says that. I'm not sure it would work for us."],
      ["user", "Let me tell you about all of our features, we have dashboards, exports, alerts, integrations and a lot more."],
    ],
  },
  {
    daysAgo: 2,
    type: "budget",
    difficulty: "medium",
    lines: [
      ["ai", "I only have a few minutes. What does it cost?"],
      ["user", "Thanks for asking. Before pricing, how many hours does your team spend on reports?"],
      ["ai", "About twenty hours a week. Honestly it sounds too expensive."],
      ["user", "I understand. Customers like you save about 15 hours a week, so it pays for itself in a month."],
      ["ai", "That makes sense."],
      ["user", "Shall we schedule a short trial with your team next week?"],
    ],
  },
  {
    daysAgo: 1,
    type: "comparison",
    difficulty: "medium",
    lines: [
      ["ai", "We are also talking to another vendor. Why are you different?"],
      ["user", "Good question. What do you like about them so far?"],
      ["ai", "Their price is lower."],
      ["user", "That's fair. Our customers see results in the first week, which reduces the cost of switching."],
      ["ai", "Interesting. What would the next step be?"],
      ["user", "I can send you a case study and book a pilot. Does Thursday work?"],
    ],
  },
  {
    daysAgo: 0,
    type: "executive",
    difficulty: "hard",
    lines: [
      ["ai", "I have five minutes. Bottom line?"],
      ["user", "Thanks for the time. We cut reporting time in half; customers save 10 hours a week."],
      ["ai", "Not sure that's a priority this quarter."],
      ["user", "I understand. What is the priority? If reporting delays decisions, that costs revenue."],
      ["ai", "Fair point. Send me one page."],
      ["user", "I'll send it today and schedule fifteen minutes next week to decide on a pilot."],
    ],
  },
];
