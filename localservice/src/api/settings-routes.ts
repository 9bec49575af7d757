import { z } from "zod";
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { validate } from "../http/validate.js";
import { advancedMode, productContext } from "./schemas.js";
import { improvePrompt } from "../rules/improve-prompt.js";

const aiPreferences = z.strictObject({
  detectBuyingSignals: z.boolean(),
  detectObjections: z.boolean(),
  suggestActions: z.boolean(),
  autoSummarize: z.boolean(),
  trackTalkTime: z.boolean(),
});

// Each field sent replaces the stored one whole; unknown fields are refused so typos surface.
const settingsPatch = z.strictObject({
  defaultGoals: z.array(z.string().max(2000)).max(50).optional(),
  aiPreferences: aiPreferences.optional(),
  audioDeviceId: z.string().max(500).nullable().optional(),
  productContext,
  advancedMode,
});

const improveRequest = z.object({
  text: z.string().max(20000).refine((t) => t.trim().length > 0, "write some text to improve first"),
  type: z.enum(["system_prompt", "output_instructions"]),
  context: z.string().max(500).nullable().optional(),
  language: z.string().max(10).optional(),
});

export function settingsRoutes(app: AppContext): Route[] {
  return [
    {
      method: "GET",
      path: "/api/user/settings",
      auth: true,
      handler: (ctx) => ({ json: { settings: app.settings.get(ctx.user!.id) } }),
    },
    {
      method: "PATCH",
      path: "/api/user/settings",
      auth: true,
      handler: async (ctx) => {
        const body = await ctx.body();
        const changes = validate(settingsPatch, body ?? {});
        // Fields are taken from the raw body so their text is kept exactly as sent.
        const raw = body as Record<string, unknown>;
        const picked = Object.fromEntries(Object.keys(changes).map((key) => [key, raw[key]]));
        return { json: { settings: app.settings.patch(ctx.user!.id, picked) } };
      },
    },
    {
      method: "POST",
      path: "/api/ai/improve-prompt",
      auth: true,
      handler: async (ctx) => {
        const request = validate(improveRequest, await ctx.body());
        return {
          json: {
            improved: improvePrompt({
              text: request.text,
              type: request.type,
              role: request.context ?? "",
              language: request.language?.startsWith("es") ? "es" : "en",
            }),
          },
        };
      },
    },
  ];
}
