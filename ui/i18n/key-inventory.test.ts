import { describe, expect, it } from "vitest";
import { NAMESPACES, RESOURCES, type Namespace } from "./resources";
import { flattenTexts } from "./text-tree";

// The keys screens are written against, in the compact notation the team agreed on:
// "group (a, b)" nests, ";" separates runs, "x, y, each with a, b" gives x and y the
// children a and b, and "group: a (...), b (...)" nests the rest of the run under group.
const INVENTORY: Record<Namespace, string> = {
  common:
    "nav (home, record, call, library, training, settings); actions (continue, back, refresh); feedback (button, title, subtitle, category, categories (bug, feature, general), messagePlaceholder (bug, feature, general), messageLabel, rewardHint, submit, submitting, successTitle, successMessage)",
  settings:
    "title, subtitle, saving; nav (assistant, integrations, system, account); sections: account (signInDescription, signOut, signIn, loading, opensBrowser, checkForUpdates, privacyPolicy, termsOfService), appearance (title, description, theme, language), audio (title, description, otherSide, otherSideDesc, otherSideDevice, otherSideDefaultDevice, otherSideUnavailable), ai (title, description, detectBuyingSignals, detectBuyingSignalsDesc, detectObjections, detectObjectionsDesc, suggestActions, suggestActionsDesc, autoSummarize, autoSummarizeDesc, trackTalkTime, trackTalkTimeDesc), goals (title, description), product (title, description, company, companyPlaceholder, productService, productPlaceholder, industry, industryPlaceholder, competitors, addCompetitor, valueProps, addValueProp, pricing, pricingPlaceholder), integrations (live, comingSoon, comingSoonTitle), calendar (title, description, google (label, description), microsoft (label, description), connect, disconnect, completeInBrowser, readOnly), advancedMode (title, description, enable, enableDescription, presets, agentRole, agentRolePlaceholder, systemPrompt, systemPromptDescription, systemPromptPlaceholder, outputInstructions, outputInstructionsDescription, outputInstructionsPlaceholder, saveChanges, modes (sales, recruitment, support, discovery, custom; each with label, shortDesc))",
  call: "training (title, subtitle, badge); preCall (title, subtitle, description, readyTitle, transcriptionLanguage, startRecording, orPressR, assistantMode); goals (title, description, placeholder, noGoals, setGoals); prepBrief (title, updating, keyPoints, objections, opening, callType (general, discovery, demo, negotiation, followUp)); recording (status, connecting, paused, endCall); coaching (title, suggestion, initialWithGoal, initialWithoutGoal, initialContext); share (summaryLabel, actionItemsLabel); title (untitled); connectionLost (title, dropped, transcriptPreserved, reconnecting, reconnectTranscription, endSaveProgress, capturedPreview, pauseTitle, transcriptSafe, resuming, resumeCall); analyzing (title, description, takesTime); outcomeBar (strong, moderate, atRisk, goalsAchieved, actionItems, duration); pauseState (title, description, segmentsCaptured); talkTime; sides (heard, you, prospect, notCaptured, switched, switchedUnnamed, lost, unavailable, dismiss); setUp; error; unsaved (description, retry, discard); saving (endTimeout, startTimeout, journalError, ending); recovery (title, description, recover, dismiss, recovering, recovered, analyze, open, gone, failed, untitled, practice, lines, lines_plural); leave (title, description, stopAndSave, stay, busyDescription, unsavedDescription, saveAndLeave, leaveAnyway); bottomBar (prepBrief, actions, segments, keyPoints, watchFor, reminders, actionPlaceholder, addAction, noActionItems, transcriptPlaceholder); summary (untitled, failedTitle, notFound, backToLibrary, processingTitle, processingDescription, reanalyze, share, copied, copyEmail, copy, aiSummary, noSummary, generateSummary, keyMoments, moments, followUpEmail, customAnalysisFallback, showMore, quickActions, draftEmail, scheduleCall, actionItems, pending, noActionItems, goals, achieved); leadQualification (title, hot, warm, lukewarm, cold, chatHint, budget, authority, need, timeline); trainingScenarios (skeptical, technical, budget, executive, comparison, custom); emailTemplate (subject, greeting, body, nextSteps, closing); chat (callTitle, callPlaceholder, callEmptyPrompt, dashEmptyPrompt, error, callQ1, callQ2, callQ3, callQ4); export (button, saved, failed, date, outcome, transcript)",
  home: "greeting (morning, afternoon, evening); hero (startRecording, orPressR); weekly (title, talk, calls, goals); aiTips (excellentGoals, noCalls, overdueActions, keepTracking); recentCalls (noCalls, startRecording); briefing (overdueActions, overdueActionsPlural, greatWeek, pendingActions, clearSchedule, letsGo); chat (title, placeholder, emptyPrompt, q1, q2, q3, q4, q5)",
  library: "title; search (placeholder)",
  onboarding:
    "title, subtitle; steps (company, product, competition, strengths; each with title, description); fields (companyName, companyPlaceholder, industry, industryPlaceholder, productDescription, productPlaceholder, moreDetail, pricing, pricingPlaceholder, addCompetitor, competitorAlert, addValueProp, valuePropRequired); preview (title, subtitle, yourCompany, productDetails, competitors, valueProps, fillForm, enables, competitorAlerts, competitorAlertsDesc, objectionHandling, objectionHandlingDesc, valuePropCoaching, valuePropCoachingDesc); celebration (title, subtitle); actions (continue, back, completeSetup, skipForNow, saving); errors (saveFailed)",
  login:
    "features (transcription, insights, actions; each with title, description); tagline (line1, line2); description; trustedBy; welcome (title, description); signIn; signUp; noAccount; openingBrowser; completeSignIn; legal (agreement, terms, and, privacy); accountSwitch (title, description, stay, confirm)",
  training:
    "title, subtitle; skills (discovery, objectionHandling, valueArticulation, rapport, closing, listening); scenario (title; skeptical, technical, budget, executive, comparison, custom, each with name, description); difficulty (title; easy, medium, hard, each with name); start (button, loading); hero (recommended); custom (objections, placeholder); stats (sessions, avgScore, weeklyGoal, streakDays, streakDays_plural); history (title, viewAll, empty (title, description)); progress (title, sessionsLabel, scoreTrend, skills, strength, focusArea, recommendations (firstSession, moreSessions, focusArea, excellent, keepPracticing)); onboarding (title, description, tryIt, skip); detail (backToTraining, practiceAgain, summary, strengths, areasToImprove, suggestions, keyMoments, skillBreakdown, nextSteps, transcript, you, buyer, tryAgain, error (title, description, retry), noAnalysis (title, description))",
};

interface KeyNode {
  name: string;
  children: KeyNode[];
}

// Splits at a separator outside parentheses.
function splitTopLevel(text: string, separator: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    if (text[i] === "(") depth++;
    else if (text[i] === ")") depth--;
    else if (text[i] === separator && depth === 0) {
      parts.push(text.slice(start, i));
      start = i + 1;
    }
  }
  parts.push(text.slice(start));
  return parts.map((part) => part.trim()).filter(Boolean);
}

function parseItem(text: string): KeyNode {
  const match = /^(\w+)\s*(?:\((.*)\))?$/s.exec(text);
  if (!match) throw new Error(`Unreadable inventory item: ${text}`);
  return { name: match[1], children: match[2] ? parseList(match[2]) : [] };
}

function parseList(text: string): KeyNode[] {
  const nodes: KeyNode[] = [];
  let previousRun: KeyNode[] = [];
  for (const run of splitTopLevel(text, ";")) {
    if (run.startsWith("each with ")) {
      const shared = parseList(run.slice("each with ".length));
      previousRun.forEach((node) => (node.children = shared));
      continue;
    }
    const nested = /^(\w+):\s*(.*)$/s.exec(run);
    if (nested) {
      const node = { name: nested[1], children: parseList(nested[2]) };
      nodes.push(node);
      previousRun = [node];
      continue;
    }
    const parts = splitTopLevel(run, ",");
    const eachAt = parts.findIndex((part) => part.startsWith("each with "));
    const items = (eachAt < 0 ? parts : parts.slice(0, eachAt)).map(parseItem);
    if (eachAt >= 0) {
      const shared = parseList([parts[eachAt].slice("each with ".length), ...parts.slice(eachAt + 1)].join(", "));
      items.forEach((node) => (node.children = shared));
    }
    nodes.push(...items);
    previousRun = items;
  }
  return nodes;
}

function leafPaths(nodes: KeyNode[], prefix = ""): string[] {
  return nodes.flatMap((node) => {
    const path = prefix ? `${prefix}.${node.name}` : node.name;
    return node.children.length ? leafPaths(node.children, path) : [path];
  });
}

describe("the key inventory", () => {
  it("reads the compact notation", () => {
    expect(leafPaths(parseList("a; b (c, d; each with e); f: g (h), i (j); m, n, each with o, p"))).toEqual([
      "a",
      "b.c.e",
      "b.d.e",
      "f.g.h",
      "f.i.j",
      "m.o",
      "m.p",
      "n.o",
      "n.p",
    ]);
  });

  it.each(NAMESPACES)("is exactly what the %s texts hold", (namespace) => {
    const documented = leafPaths(parseList(INVENTORY[namespace])).sort();
    const english = flattenTexts(RESOURCES.en[namespace]).map(([path]) => path).sort();
    expect(english).toEqual(documented);
  });
});
