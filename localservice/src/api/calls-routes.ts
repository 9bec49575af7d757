import { z } from "zod";
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { notFound } from "../http/http-error.js";
import { validate } from "../http/validate.js";
import { MAX_TRANSCRIPT_LINES } from "../domain/limits.js";
import { actionItem, advancedMode, callGoals, isoTime, queryInt, responseLanguage, transcriptEntry } from "./schemas.js";
import { analyzeCall } from "../rules/call-analysis.js";
import { rankCalls } from "../rules/search-ranking.js";
import type { CallRecord } from "../domain/call-record.js";

const CALL_STATUSES = ["RECORDING", "PROCESSING", "COMPLETED"] as const;

const createCall = z.object({
  title: z.string().max(500),
  startedAt: isoTime,
  goals: callGoals.default([]),
});

const patchCall = z.strictObject({
  title: z.string().max(500).optional(),
  startedAt: isoTime.optional(),
  endedAt: isoTime.optional(),
  duration: z.number().finite().min(0).optional(),
  transcript: z.array(transcriptEntry).max(MAX_TRANSCRIPT_LINES).optional(),
  goals: callGoals.optional(),
  actionItems: z.array(actionItem).max(1000).optional(),
  status: z.enum(CALL_STATUSES).optional(),
  dealHealth: z.number().min(0).max(100).optional(),
});

const searchCalls = z.object({
  query: z.string().max(1000).refine((q) => q.trim().length > 0, "type something to search for"),
  limit: z.number().int().min(1).max(100).default(20),
});

const analyzeRequest = z.object({ responseLanguage, advancedMode });

export function callRoutes(app: AppContext): Route[] {
  const gone = () => notFound("Call not found. It may have been deleted.");
  const owned = (userId: string, id: string): CallRecord => {
    const call = app.calls.get(userId, id);
    if (!call) throw gone();
    return call;
  };
  // Before a body is read: refuses an unknown id at once without reading the whole record.
  const mustExist = (userId: string, id: string) => {
    if (!app.calls.exists(userId, id)) throw gone();
  };
  return [
    {
      method: "POST",
      path: "/api/calls",
      auth: true,
      handler: async (ctx) => {
        const body = validate(createCall, await ctx.body());
        return { status: 201, json: { call: app.calls.create(ctx.user!.id, body) } };
      },
    },
    {
      method: "GET",
      path: "/api/calls",
      auth: true,
      handler: (ctx) => {
        const status = ctx.query.status || undefined;
        if (status && !(CALL_STATUSES as readonly string[]).includes(status)) {
          return { status: 400, json: { error: `Invalid status: use one of ${CALL_STATUSES.join(", ")}` } };
        }
        const limit = queryInt(ctx.query.limit, "limit", { min: 1, max: 500, fallback: 50 });
        const offset = queryInt(ctx.query.offset, "offset", { min: 0, max: 1_000_000, fallback: 0 });
        return { json: { calls: app.calls.list(ctx.user!.id, { status, limit, offset }) } };
      },
    },
    {
      method: "POST",
      path: "/api/calls/search",
      auth: true,
      handler: async (ctx) => {
        const { query, limit } = validate(searchCalls, await ctx.body());
        return { json: rankCalls(app.calls.all(ctx.user!.id), query.trim(), limit) };
      },
    },
    {
      method: "GET",
      path: "/api/calls/:id",
      auth: true,
      handler: (ctx) => ({ json: { call: owned(ctx.user!.id, ctx.params.id) } }),
    },
    {
      method: "PATCH",
      path: "/api/calls/:id",
      auth: true,
      handler: async (ctx) => {
        mustExist(ctx.user!.id, ctx.params.id);
        const body = await ctx.body();
        const changes = validate(patchCall, body ?? {});
        const raw = body as Record<string, unknown>;
        const picked = Object.fromEntries(Object.keys(changes).map((key) => [key, raw[key]]));
        // The call may have been deleted while the body was on its way.
        const call = app.calls.update(ctx.user!.id, ctx.params.id, picked);
        if (!call) throw gone();
        return { json: { call } };
      },
    },
    {
      method: "DELETE",
      path: "/api/calls/:id",
      auth: true,
      handler: (ctx) => {
        if (!app.calls.delete(ctx.user!.id, ctx.params.id)) throw gone();
        return { json: { success: true } };
      },
    },
    {
      method: "POST",
      path: "/api/calls/:id/analyze",
      auth: true,
      handler: async (ctx) => {
        mustExist(ctx.user!.id, ctx.params.id);
        const request = validate(analyzeRequest, (await ctx.body()) ?? {});
        // Read again once the body is in: edits saved while it arrived (an action item ticked
        // off) are part of the record the analysis merges into. From here on nothing waits,
        // so no other request can change the call between this read and the write.
        const call = owned(ctx.user!.id, ctx.params.id);
        const settings = app.settings.get(ctx.user!.id);
        const result = analyzeCall(call, {
          language: request.responseLanguage ?? "en",
          advancedMode: request.advancedMode ?? null,
          productContext: settings.productContext ?? null,
          now: Date.now(),
        });
        const updated = app.calls.update(ctx.user!.id, call.id, result.changes, call)!;
        return { json: { call: updated, summary: result.summary } };
      },
    },
  ];
}
