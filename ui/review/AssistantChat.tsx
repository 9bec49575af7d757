// The floating AI chat: about one call (mode "call") or about all calls (mode "dashboard").
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { MessageCircle, Send, Sparkles, X } from "lucide-react";
import clsx from "clsx";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { MarkdownLite } from "./MarkdownLite";
import { reviewText } from "./review-texts";
import { useAssistantChat, type ChatMessage, type ChatMode } from "./use-assistant-chat";

export interface AssistantChatProps {
  mode: ChatMode;
  /** The call the questions are about, in mode "call". */
  callId?: string;
  title?: string;
  placeholder?: string;
  emptyPrompt?: string;
  suggestedQuestions?: readonly string[];
}

export function AssistantChat({ mode, callId, title, placeholder, emptyPrompt, suggestedQuestions }: AssistantChatProps) {
  const { t } = useTranslation("call");
  const language = useUiLanguage();
  const [open, setOpen] = useState(false);
  const [input, setInput] = useState("");
  const { messages, busy, send } = useAssistantChat({ mode, callId, errorText: t("chat.error") });
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const endRef = useRef<HTMLDivElement>(null);

  const shownTitle = title ?? "AI Assistant";
  const shownPlaceholder = placeholder ?? "Ask anything...";
  const shownPrompt = emptyPrompt ?? (mode === "call" ? t("chat.callEmptyPrompt") : t("chat.dashEmptyPrompt"));

  useEffect(() => {
    if (open) inputRef.current?.focus();
  }, [open]);

  useEffect(() => {
    endRef.current?.scrollIntoView?.({ behavior: "smooth", block: "end" });
  }, [messages]);

  const submit = (text: string, fromInput: boolean) => {
    if (busy || text.trim() === "") return;
    if (fromInput) setInput("");
    void send(text);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Enter that confirms an input method's composition belongs to the composition.
    if (event.nativeEvent.isComposing || event.keyCode === 229) return;
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      submit(input, true);
    }
  };

  if (!open) {
    return (
      <button
        type="button"
        aria-label={fixedEnglish("Open AI chat")}
        onClick={() => setOpen(true)}
        className="fixed right-6 bottom-6 z-40 flex h-14 w-14 items-center justify-center rounded-full bg-primary text-primary-foreground shadow-lg shadow-primary/30 transition-transform hover:scale-105 focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none"
      >
        <MessageCircle className="h-6 w-6" />
      </button>
    );
  }

  return (
    <section
      aria-label={shownTitle}
      className="fixed right-6 bottom-6 z-40 flex w-[420px] max-w-[calc(100vw-3rem)] flex-col overflow-hidden rounded-2xl border border-border bg-card text-card-foreground shadow-2xl"
      style={{ height: "min(600px, calc(100vh - 100px))" }}
    >
      <header className="flex items-center gap-2 border-b border-border px-4 py-3">
        <Sparkles className="h-4 w-4 text-primary" />
        <h2 className="flex-1 text-sm font-semibold">{shownTitle}</h2>
        <button
          type="button"
          aria-label={fixedEnglish("Close chat")}
          onClick={() => setOpen(false)}
          className="rounded-md p-1 text-muted-foreground hover:bg-muted hover:text-foreground"
        >
          <X className="h-4 w-4" />
        </button>
      </header>

      <div className="scrollbar-thin flex-1 overflow-y-auto px-4 py-4" data-testid="chat-body" aria-busy={busy}>
        {messages.length === 0 ? (
          <div className="flex h-full flex-col items-center justify-center gap-4 text-center">
            <Sparkles className="h-10 w-10 text-muted-foreground/40" />
            <p className="max-w-xs text-sm text-muted-foreground">{shownPrompt}</p>
            {suggestedQuestions && suggestedQuestions.length > 0 && (
              <div className="flex w-full flex-col gap-2">
                {suggestedQuestions.map((question) => (
                  <button
                    key={question}
                    type="button"
                    disabled={busy}
                    onClick={() => submit(question, false)}
                    className="w-full rounded-lg border border-border bg-background px-3 py-2 text-left text-sm transition-colors hover:border-primary/50 hover:bg-accent/40"
                  >
                    {question}
                  </button>
                ))}
              </div>
            )}
          </div>
        ) : (
          <ol className="flex flex-col gap-3">
            {messages.map((message) => (
              <Bubble key={message.id} message={message} busy={busy} />
            ))}
          </ol>
        )}
        <div ref={endRef} />
      </div>

      <div className="flex items-end gap-2 border-t border-border p-3">
        <textarea
          ref={inputRef}
          rows={1}
          value={input}
          aria-label={shownPlaceholder}
          placeholder={shownPlaceholder}
          onChange={(event) => setInput(event.target.value)}
          onKeyDown={onKeyDown}
          className="max-h-24 min-h-10 flex-1 resize-none overflow-y-auto rounded-lg border border-input bg-background px-3 py-2 text-sm focus:border-primary focus:outline-none"
        />
        <button
          type="button"
          aria-label={reviewText(language, "send")}
          disabled={busy || input.trim() === ""}
          onClick={() => submit(input, true)}
          className="flex h-10 w-10 shrink-0 items-center justify-center rounded-lg bg-primary text-primary-foreground transition-opacity disabled:opacity-40"
        >
          <Send className="h-4 w-4" />
        </button>
      </div>
    </section>
  );
}

function Bubble({ message, busy }: { message: ChatMessage; busy: boolean }) {
  const mine = message.role === "user";
  return (
    <li
      data-testid={message.id}
      className={clsx(
        "max-w-[85%] rounded-2xl px-3 py-2 text-sm",
        mine ? "self-end whitespace-pre-wrap bg-primary text-primary-foreground" : "self-start bg-muted text-foreground",
      )}
    >
      {mine ? (
        message.content
      ) : message.content === "" ? (
        busy ? <TypingDots /> : null
      ) : (
        <MarkdownLite content={message.content} />
      )}
    </li>
  );
}

function TypingDots() {
  return (
    <span className="flex gap-1 py-1" aria-label="…">
      {[0, 150, 300].map((delay) => (
        <span
          key={delay}
          className="h-2 w-2 animate-bounce rounded-full bg-muted-foreground/60"
          style={{ animationDelay: `${delay}ms` }}
        />
      ))}
    </span>
  );
}
