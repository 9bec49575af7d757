// The realtime voice model's SDP endpoint. There is no voice model on this machine (and the
// app's web view has no WebRTC), so a valid request gets a clear refusal rather than a 404.
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { HttpError, unauthorized } from "../http/http-error.js";

export function realtimeRoutes(app: AppContext): Route[] {
  return [
    {
      method: "POST",
      path: "/v1/realtime",
      auth: false,
      handler: (ctx) => {
        const token = /^Bearer\s+(\S+)$/i.exec(ctx.req.headers.authorization ?? "")?.[1] ?? "";
        if (!app.realtimeTokens.isValid(token)) throw unauthorized("The practice session's token is missing or expired. Start the practice call again.");
        throw new HttpError(501, "The local service has no realtime voice model, so practice calls cannot connect here. Use the cloud service for practice calls.");
      },
    },
  ];
}
