// --seed: a demo account with calls, a calendar and practice sessions, so a new install looks
// lived-in. Running it again leaves an existing demo account alone.
import type { AppContext } from "../app-context.js";
import type { CallRecord } from "../domain/call-record.js";
import { analyzeCall } from "../rules/call-analysis.js";
import { analyzePractice } from "../rules/practice-analysis.js";
import { DEMO_CALLS, DEMO_PRACTICE } from "./demo-calls.js";

export const DEMO_EMAIL = "demo@zub.local";
const DAY = 24 * 60 * 60 * 1000;

const PRODUCT_CONTEXT = {
  company: "Zub Demo Co",
  product: "Automated reporting platform for operations teams",
  industry: "SaaS",
  competitors: ["ReportHero", "SheetSync"],
  valueProps: ["Cuts reporting time in half", "Connects to your CRM in minutes"],
  pricing: "$49 per seat per month",
};

/** Returns the demo e-mail when it was created, null when it already existed. */
export function seedDemoAccount(app: AppContext, now: number): string | null {
  if (app.users.byEmail(DEMO_EMAIL)) return null;
  const seed = app.db.transaction(() => {
    const user = app.users.findOrCreate(DEMO_EMAIL, "Demo Seller");
    app.settings.patch(user.id, { productContext: PRODUCT_CONTEXT });
    app.calendar.connect(user.id, "google", DEMO_EMAIL);

    DEMO_CALLS.forEach((demo, index) => {
      const startedAt = now - demo.daysAgo * DAY - (index + 1) * 2 * 60 * 60 * 1000;
      const step = (demo.minutes * 60 * 1000) / demo.lines.length;
      const call = app.calls.create(user.id, {
        title: demo.title,
        startedAt: new Date(startedAt).toISOString(),
        goals: demo.goals.map(([content, completed], i) => ({
          id: `default-${startedAt}-${i}`,
          content,
          completed,
          ...(completed ? { completedAt: startedAt + (i + 1) * step } : {}),
        })),
      });
      const saved = app.calls.update(user.id, call.id, {
        endedAt: new Date(startedAt + demo.minutes * 60 * 1000).toISOString(),
        duration: demo.minutes * 60,
        transcript: demo.lines.map(([speaker, text], i) => ({
          id: `seg-${index}-${i}`,
          text,
          speaker,
          isFinal: true,
          confidence: 0.93,
          timestamp: Math.round(i * step),
        })),
      }) as CallRecord;
      const analysis = analyzeCall(saved, { language: "en", advancedMode: null, productContext: PRODUCT_CONTEXT, now: startedAt + demo.minutes * 60 * 1000 });
      app.calls.update(user.id, call.id, analysis.changes);
    });

    for (const demo of DEMO_PRACTICE) {
      const createdAt = now - demo.daysAgo * DAY - 60 * 60 * 1000;
      const session = app.training.create(
        user.id,
        { type: demo.type, difficulty: demo.difficulty, buyerPersona: {} },
        new Date(createdAt).toISOString(),
      );
      const withTranscript = app.training.update(user.id, session.id, {
        endedAt: new Date(createdAt + demo.lines.length * 20_000).toISOString(),
        duration: demo.lines.length * 20,
        transcript: demo.lines.map(([speaker, text], i) => ({
          id: `${speaker}-${createdAt + i * 20_000}`,
          text,
          speaker,
          isFinal: true,
          confidence: 1,
          timestamp: createdAt + i * 20_000,
        })),
      })!;
      const analysis = analyzePractice(withTranscript, "en");
      if (analysis) app.training.update(user.id, session.id, { analysis, overallScore: analysis.overallScore });
    }
  });
  seed();
  return DEMO_EMAIL;
}
