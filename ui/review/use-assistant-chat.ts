// One chat panel's conversation: sends a question with the history, streams the answer into
// the assistant bubble (at most one render per animation frame) and cancels on unmount.
import { useCallback, useEffect, useRef, useState } from "react";
import { streamChat, type ChatTurn } from "../api/chat-stream";
import { nextChatSequence } from "./chat-sequence";

export type ChatMode = "call" | "dashboard";

export interface ChatMessage {
  id: string;
  role: "user" | "assistant";
  content: string;
}

export interface ChatOptions {
  mode: ChatMode;
  callId?: string;
  /** The bubble text of a failed answer. */
  errorText: string;
}

function isCancellation(error: unknown): boolean {
  return error instanceof DOMException ? error.name === "AbortError" : (error as { name?: string })?.name === "AbortError";
}

export function useAssistantChat({ mode, callId, errorText }: ChatOptions) {
  const [messages, setMessages] = useState<ChatMessage[]>([]);
  const [busy, setBusy] = useState(false);
  const messagesRef = useRef(messages);
  messagesRef.current = messages;
  const busyRef = useRef(false);
  const inFlight = useRef<AbortController | null>(null);

  useEffect(
    () => () => {
      inFlight.current?.abort();
    },
    [],
  );

  const send = useCallback(
    async (raw: string): Promise<boolean> => {
      const question = raw.trim();
      if (question === "" || busyRef.current) return false;
      const n = nextChatSequence();
      const userMessage: ChatMessage = { id: `user-${n}`, role: "user", content: question };
      const answerId = `assistant-${n}`;
      const history: ChatTurn[] = [...messagesRef.current, userMessage];
      busyRef.current = true;
      setBusy(true);
      setMessages((current) => [...current, userMessage, { id: answerId, role: "assistant", content: "" }]);

      const setAnswer = (content: string) =>
        setMessages((current) => current.map((message) => (message.id === answerId ? { ...message, content } : message)));

      // Pieces can arrive faster than the screen redraws: keep the newest and draw it once per
      // animation frame. Frames stall while the window is hidden or the machine is busy, so a
      // timer draws it too when no frame has come within 100 ms.
      let pending: string | null = null;
      let frame = 0;
      let timer: ReturnType<typeof setTimeout> | undefined;
      const cancelDraw = () => {
        if (frame !== 0) cancelAnimationFrame(frame);
        clearTimeout(timer);
        frame = 0;
        timer = undefined;
      };
      const flush = () => {
        cancelDraw();
        if (pending !== null) setAnswer(pending);
        pending = null;
      };

      const controller = new AbortController();
      inFlight.current = controller;
      try {
        await streamChat({
          messages: history,
          mode,
          callId: mode === "call" ? callId : undefined,
          signal: controller.signal,
          onText: (text) => {
            pending = text;
            if (frame === 0 && timer === undefined) {
              frame = requestAnimationFrame(flush);
              timer = setTimeout(flush, 100);
            }
          },
        });
        flush();
      } catch (error) {
        if (isCancellation(error)) {
          flush();
        } else {
          cancelDraw();
          pending = null;
          console.error("Chat error:", error);
          setAnswer(errorText);
        }
      } finally {
        busyRef.current = false;
        if (inFlight.current === controller) inFlight.current = null;
        setBusy(false);
      }
      return true;
    },
    [mode, callId, errorText],
  );

  return { messages, busy, send };
}
