import { z } from "zod";
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { validate } from "../http/validate.js";

const feedback = z.object({
  category: z.enum(["bug", "feature", "general"]),
  message: z
    .string()
    .max(10000, "keep feedback under 10,000 characters")
    .refine((m) => m.trim().length > 0, "write a message before sending"),
});

export function feedbackRoutes(app: AppContext): Route[] {
  return [
    {
      method: "POST",
      path: "/api/feedback",
      auth: true,
      handler: async (ctx) => {
        const { category, message } = validate(feedback, await ctx.body());
        app.feedback.add(ctx.user!.id, category, message);
        return { status: 201, json: { success: true } };
      },
    },
  ];
}
