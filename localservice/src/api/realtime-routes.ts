// The realtime voice model's SDP endpoint: the app posts its offer with the practice session's
// short-lived token and gets the local voice model's answer.
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { HttpError, badRequest, unauthorized } from "../http/http-error.js";
import { readBody } from "../http/body.js";
import { RealtimeLimitError, looksLikeSdpOffer } from "../realtime/realtime-voice.js";

const MAX_OFFER_BYTES = 64 * 1024;

export function realtimeRoutes(app: AppContext): Route[] {
  return [
    {
      method: "POST",
      path: "/v1/realtime",
      auth: false,
      handler: async (ctx) => {
        const token = /^Bearer\s+(\S+)$/i.exec(ctx.req.headers.authorization ?? "")?.[1] ?? "";
        if (!app.realtimeTokens.isValid(token)) throw unauthorized("The practice session's token is missing or expired. Start the practice call again.");
        const offer = (await readBody(ctx.req, MAX_OFFER_BYTES)).toString("utf8");
        if (!looksLikeSdpOffer(offer)) throw badRequest("The body is not an SDP offer with audio. Send the peer connection's offer as application/sdp.");
        let answer: string;
        try {
          answer = (await app.realtime.connect(offer)).answerSdp;
        } catch (error) {
          if (error instanceof RealtimeLimitError) throw new HttpError(429, error.message);
          throw badRequest(`The SDP offer could not be answered: ${error instanceof Error ? error.message : String(error)}`);
        }
        ctx.res.writeHead(201, { "Content-Type": "application/sdp", "Content-Length": Buffer.byteLength(answer) });
        ctx.res.end(answer);
        return { handled: true };
      },
    },
  ];
}
