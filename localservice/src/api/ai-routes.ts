// Live-call AI answers: coaching, insights, speaker roles and prep briefs.
import { z } from "zod";
import type { Route } from "../http/router.js";
import { badRequest } from "../http/http-error.js";
import { validate } from "../http/validate.js";
import { MAX_RECENT_LINES, MAX_TRANSCRIPT_LINES } from "../domain/limits.js";
import { goalTexts, productContext, responseLanguage, speakerMapping, transcriptEntry } from "./schemas.js";
import { coachCall } from "../rules/coaching.js";
import { detectInsight } from "../rules/insights.js";
import { identifySpeakers } from "../rules/speakers.js";
import { buildPrepBrief } from "../rules/prep-brief.js";

const coachingRequest = z.object({
  transcript: z.array(transcriptEntry).max(MAX_TRANSCRIPT_LINES),
  speakerMappings: z.array(speakerMapping).max(50).default([]),
  goals: goalTexts.default([]),
  productContext,
  talkTimePercentage: z.number().min(0).max(100).default(0),
  durationSeconds: z.number().min(0).default(0),
  responseLanguage,
});

const insightRequest = z.object({
  recentTranscript: z.array(transcriptEntry).max(MAX_RECENT_LINES),
  speakerMappings: z.array(speakerMapping).max(50).default([]),
  goals: goalTexts.default([]),
  productContext,
  responseLanguage,
});

const identifyRequest = z.object({ transcript: z.array(transcriptEntry).max(MAX_RECENT_LINES), productContext });

const meetingContext = z
  .looseObject({
    meetingTitle: z.string().max(1000).optional(),
    attendeeNames: z.array(z.string().max(500)).max(200).optional(),
    attendeeCompany: z.string().max(500).optional(),
    meetingDescription: z.string().max(20000).optional(),
  })
  .nullable()
  .optional();

const prepBriefRequest = z.object({
  productContext,
  goals: goalTexts.default([]),
  callType: z.enum(["discovery", "demo", "negotiation", "follow-up"]).nullable().optional(),
  meetingContext,
  responseLanguage,
});

export function aiRoutes(): Route[] {
  return [
    {
      method: "POST",
      path: "/api/ai/coaching",
      auth: true,
      handler: async (ctx) => {
        const request = validate(coachingRequest, await ctx.body());
        return { json: { coaching: coachCall({ ...request, productContext: request.productContext ?? null, language: request.responseLanguage ?? "en" }) } };
      },
    },
    {
      method: "POST",
      path: "/api/ai/insights",
      auth: true,
      handler: async (ctx) => {
        const request = validate(insightRequest, await ctx.body());
        return {
          json: {
            insight: detectInsight({
              recentTranscript: request.recentTranscript,
              speakerMappings: request.speakerMappings,
              goals: request.goals,
              productContext: request.productContext ?? null,
              language: request.responseLanguage ?? "en",
            }),
          },
        };
      },
    },
    {
      method: "POST",
      path: "/api/ai/identify-speakers",
      auth: true,
      handler: async (ctx) => {
        const request = validate(identifyRequest, await ctx.body());
        return { json: { result: identifySpeakers(request.transcript, request.productContext ?? null) } };
      },
    },
    {
      method: "POST",
      path: "/api/ai/prep-brief",
      auth: true,
      handler: async (ctx) => {
        const request = validate(prepBriefRequest, await ctx.body());
        const context = request.productContext;
        if (!context?.company?.trim() || !context.product?.trim()) {
          throw badRequest("Product context is required: add your company and product in Settings.");
        }
        return {
          json: {
            brief: buildPrepBrief({
              productContext: context,
              goals: request.goals,
              callType: request.callType ?? null,
              meetingContext: request.meetingContext ?? null,
              language: request.responseLanguage ?? "en",
            }),
          },
        };
      },
    },
  ];
}
