import { z } from "zod";
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { HttpError, badRequest, notFound } from "../http/http-error.js";
import { validate } from "../http/validate.js";
import { MAX_PRACTICE_LINES } from "../domain/limits.js";
import { isoTime, queryInt, responseLanguage, transcriptEntry } from "./schemas.js";
import { analyzePractice } from "../rules/practice-analysis.js";
import { computeProgress, isTimeZone } from "../rules/practice-progress.js";

const scenario = z.looseObject({
  type: z.enum(["skeptical", "technical", "budget", "executive", "comparison", "custom"]),
  difficulty: z.enum(["easy", "medium", "hard"]),
  buyerPersona: z
    .looseObject({ name: z.string().max(200).optional(), company: z.string().max(200).optional(), role: z.string().max(200).optional() })
    .default({}),
  customObjections: z.array(z.string().max(1000)).max(20).optional(),
  customScenarioDescription: z.string().max(5000).optional(),
});

const createSession = z.object({ scenario });

const saveSession = z.strictObject({
  endedAt: isoTime.optional(),
  duration: z.number().finite().min(0).optional(),
  transcript: z.array(transcriptEntry).max(MAX_PRACTICE_LINES).optional(),
});

const analyzeRequest = z.object({ responseLanguage });

export function trainingRoutes(app: AppContext): Route[] {
  const gone = () => notFound("Practice session not found.");
  const owned = (userId: string, id: string) => {
    const call = app.training.get(userId, id);
    if (!call) throw gone();
    return call;
  };
  return [
    {
      method: "POST",
      path: "/api/training/session",
      auth: true,
      handler: async (ctx) => {
        const body = (await ctx.body()) as { scenario?: unknown } | undefined;
        validate(createSession, body);
        const trainingCall = app.training.create(ctx.user!.id, (body as { scenario: Record<string, unknown> }).scenario);
        // Stands in for the realtime model's short-lived client secret.
        const ephemeralToken = app.realtimeTokens.issue();
        return { status: 201, json: { trainingCall, ephemeralToken } };
      },
    },
    {
      method: "GET",
      path: "/api/training/progress",
      auth: true,
      handler: (ctx) => {
        // The streak counts the user's own calendar days when the app names its time zone.
        const timeZone = ctx.query.timeZone || undefined;
        if (timeZone !== undefined && (timeZone.length > 100 || !isTimeZone(timeZone))) {
          throw badRequest("Unknown time zone. Send an IANA name such as Europe/Madrid, or leave it out for UTC.");
        }
        return { json: { progress: computeProgress(app.training.list(ctx.user!.id, -1, 0), Date.now(), timeZone) } };
      },
    },
    {
      method: "GET",
      path: "/api/training",
      auth: true,
      handler: (ctx) => {
        const limit = queryInt(ctx.query.limit, "limit", { min: 1, max: 500, fallback: 50 });
        const offset = queryInt(ctx.query.offset, "offset", { min: 0, max: 1_000_000, fallback: 0 });
        // The history holds practice that happened: empty sessions of failed starts stay out.
        return { json: { trainingCalls: app.training.list(ctx.user!.id, limit, offset, true) } };
      },
    },
    {
      method: "GET",
      path: "/api/training/:id",
      auth: true,
      handler: (ctx) => ({ json: { trainingCall: owned(ctx.user!.id, ctx.params.id) } }),
    },
    {
      method: "PATCH",
      path: "/api/training/:id",
      auth: true,
      handler: async (ctx) => {
        owned(ctx.user!.id, ctx.params.id);
        const body = await ctx.body();
        const changes = validate(saveSession, body ?? {});
        const raw = body as Record<string, unknown>;
        const picked = Object.fromEntries(Object.keys(changes).map((key) => [key, raw[key]]));
        // The session may have been deleted while the body was on its way.
        const trainingCall = app.training.update(ctx.user!.id, ctx.params.id, picked);
        if (!trainingCall) throw gone();
        return { json: { trainingCall } };
      },
    },
    {
      method: "POST",
      path: "/api/training/:id/analyze",
      auth: true,
      handler: async (ctx) => {
        owned(ctx.user!.id, ctx.params.id);
        const { responseLanguage: language } = validate(analyzeRequest, (await ctx.body()) ?? {});
        // Read once the body is in, so a transcript saved meanwhile is the one scored.
        const session = owned(ctx.user!.id, ctx.params.id);
        const analysis = analyzePractice(session, language ?? "en");
        if (!analysis) {
          throw new HttpError(422, "This practice session is too short to score. Practise for at least a few exchanges and try again.");
        }
        app.training.update(ctx.user!.id, session.id, { analysis, overallScore: analysis.overallScore });
        return { json: { analysis } };
      },
    },
  ];
}
