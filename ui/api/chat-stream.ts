// The assistant chat answers as a plain-text stream, so it is sent outside `request`.
import { bearerToken } from "./bearer-token";
import { serviceUrl } from "../bridge/core-host";
import { APIError } from "./api-error";
import { NOT_AUTHENTICATED, serviceHeaders } from "./client";

export interface ChatTurn {
  id: string;
  role: "user" | "assistant";
  content: string;
}

export interface ChatRequest {
  /** Every earlier message of the conversation followed by the new question. */
  messages: ChatTurn[];
  mode: "call" | "dashboard";
  /** Only in mode "call". */
  callId?: string;
  signal?: AbortSignal;
  /** Called after every piece with the whole reply so far. */
  onText(textSoFar: string): void;
}

/** Streams the reply; resolves with the whole text. Cancelling through `signal` rejects with an AbortError. */
export async function streamChat({ messages, mode, callId, signal, onText }: ChatRequest): Promise<string> {
  const token = bearerToken.current();
  if (!token) throw new APIError(NOT_AUTHENTICATED, 401);

  const createdAt = new Date().toISOString();
  const body: Record<string, unknown> = {
    messages: messages.map(({ id, role, content }) => ({ id, role, parts: [{ type: "text", text: content }], createdAt })),
    mode,
    format: "text",
  };
  if (mode === "call") body.callId = callId;

  const response = await fetch(`${serviceUrl()}/api/chat`, {
    method: "POST",
    headers: serviceHeaders(token),
    body: JSON.stringify(body),
    signal,
  });
  if (!response.ok) throw new Error(`Chat request failed: ${response.status}`);
  if (!response.body) throw new Error("No response body");

  const reader = response.body.getReader();
  const decoder = new TextDecoder("utf-8");
  let text = "";
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    // Streaming mode keeps a character split across two pieces whole.
    text += decoder.decode(value, { stream: true });
    onText(text);
  }
  const tail = decoder.decode();
  if (tail) {
    text += tail;
    onText(text);
  }
  return text;
}
