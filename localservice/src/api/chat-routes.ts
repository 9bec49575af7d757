// The assistant chat: the answer is plain UTF-8 text streamed in pieces.
import { z } from "zod";
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { notFound } from "../http/http-error.js";
import { validate } from "../http/validate.js";
import { answerChat } from "../rules/chat-answer.js";
import { splitIntoPieces } from "./stream-pieces.js";

const chatMessage = z.looseObject({
  id: z.string().max(200).optional(),
  role: z.enum(["user", "assistant"]),
  parts: z.array(z.looseObject({ type: z.string(), text: z.string().max(20000).optional() })).max(20),
  createdAt: z.string().optional(),
});

const chatRequest = z.object({
  messages: z
    .array(chatMessage)
    .min(1, "send at least one message")
    .max(1000, "the conversation is too long; start a new one")
    .refine((list) => list.length > 0 && list[list.length - 1].role === "user", "the last message must be the user's question"),
  mode: z.enum(["call", "dashboard"]),
  callId: z.string().max(200).optional(),
  format: z.string().optional(),
});

const PIECE_BYTES = 24;
const PIECE_GAP_MS = 8;

export function chatRoutes(app: AppContext): Route[] {
  return [
    {
      method: "POST",
      path: "/api/chat",
      auth: true,
      handler: async (ctx) => {
        const request = validate(chatRequest, await ctx.body());
        const userId = ctx.user!.id;
        let call = null;
        if (request.mode === "call") {
          if (!request.callId) return { status: 400, json: { error: "Invalid callId: a call chat needs the call's id" } };
          call = app.calls.get(userId, request.callId) ?? null;
          if (!call) throw notFound("Call not found. It may have been deleted.");
        }
        const question = textOf(request.messages[request.messages.length - 1]);
        const settings = app.settings.get(userId);
        const answer = answerChat({
          question,
          mode: request.mode,
          call,
          calls: request.mode === "dashboard" ? app.calls.all(userId) : [],
          productContext: settings.productContext ?? null,
        });
        ctx.res.writeHead(200, { "Content-Type": "text/plain; charset=utf-8", "Cache-Control": "no-store" });
        for (const piece of splitIntoPieces(Buffer.from(answer, "utf8"), PIECE_BYTES)) {
          if (ctx.res.destroyed) break;
          ctx.res.write(piece);
          // A short gap so the pieces reach the client as separate reads, like a model writing.
          await new Promise((resolve) => setTimeout(resolve, PIECE_GAP_MS));
        }
        ctx.res.end();
        return { handled: true };
      },
    },
  ];
}

function textOf(message: z.infer<typeof chatMessage>): string {
  return message.parts.map((part) => (part.type === "text" ? (part.text ?? "") : "")).join(" ");
}
