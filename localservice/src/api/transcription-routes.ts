// Hands an authenticated session request to the speech stand-in, test switches included.
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";

export function transcriptionRoutes(app: AppContext): Route[] {
  return [
    {
      method: "POST",
      path: "/api/transcription/session",
      auth: true,
      handler: async (ctx) => {
        const body = await ctx.body();
        const answer = app.speech.createSession({
          body,
          query: ctx.query,
          publicOrigin: ctx.origin.replace(/^http:/, "ws:"),
          userId: ctx.user!.id,
        });
        return { status: answer.status, json: answer.body };
      },
    },
  ];
}
