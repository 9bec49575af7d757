import { useEffect, useRef, useState } from "react";
import * as Dialog from "@radix-ui/react-dialog";
import { Bug, CheckCircle2, Lightbulb, Loader2, MessageSquare, Send, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import { sendFeedback, type FeedbackCategory } from "../api/feedback";
import { useUiLanguage } from "../i18n/use-ui-language";
import { shellText } from "./shell-texts";

type Status = "idle" | "sending" | "success" | "error";

const CATEGORIES: ReadonlyArray<{ value: FeedbackCategory; icon: typeof Bug }> = [
  { value: "bug", icon: Bug },
  { value: "feature", icon: Lightbulb },
  { value: "general", icon: MessageSquare },
];

export const FEEDBACK_CLOSE_AFTER_SUCCESS_MS = 2000;
export const FEEDBACK_RESET_AFTER_CLOSE_MS = 300;

export function FeedbackDialog({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const { t } = useTranslation("common");
  const language = useUiLanguage();
  const [category, setCategory] = useState<FeedbackCategory>("general");
  const [message, setMessage] = useState("");
  const [status, setStatus] = useState<Status>("idle");
  const [error, setError] = useState("");
  const mounted = useRef(true);
  const messageField = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // The form resets a moment after closing, once the closing animation is over, or at once
  // when the dialog is opened again before that.
  const resetPending = useRef(false);
  useEffect(() => {
    const reset = () => {
      resetPending.current = false;
      setCategory("general");
      setMessage("");
      setStatus("idle");
      setError("");
    };
    if (open) {
      if (resetPending.current) reset();
      return;
    }
    resetPending.current = true;
    const timer = window.setTimeout(reset, FEEDBACK_RESET_AFTER_CLOSE_MS);
    return () => window.clearTimeout(timer);
  }, [open]);

  useEffect(() => {
    if (status !== "success") return;
    const timer = window.setTimeout(() => onOpenChange(false), FEEDBACK_CLOSE_AFTER_SUCCESS_MS);
    return () => window.clearTimeout(timer);
  }, [status, onOpenChange]);

  const sending = status === "sending";
  const text = message.trim();

  const submit = async (event: React.FormEvent) => {
    event.preventDefault();
    if (!text || sending) return;
    setError("");
    setStatus("sending");
    try {
      await sendFeedback(category, text);
      if (mounted.current) setStatus("success");
    } catch (failure) {
      if (!mounted.current) return;
      setError((failure instanceof Error && failure.message) || "Failed to send feedback");
      setStatus("error");
    }
  };

  const keepOpenWhileSending = (event: Event) => {
    if (sending) event.preventDefault();
  };

  return (
    <Dialog.Root open={open} onOpenChange={(next) => (sending ? undefined : onOpenChange(next))}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40 backdrop-blur-sm" />
        <Dialog.Content
          onOpenAutoFocus={(event) => {
            // Straight into the text: the category already has a sensible default.
            event.preventDefault();
            messageField.current?.focus();
          }}
          onEscapeKeyDown={keepOpenWhileSending}
          onPointerDownOutside={keepOpenWhileSending}
          onInteractOutside={keepOpenWhileSending}
          className="fixed left-1/2 top-1/2 z-50 w-[calc(100%-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 rounded-2xl border border-border bg-card p-6 text-card-foreground shadow-2xl"
        >
          <Dialog.Close
            disabled={sending}
            aria-label={shellText(language, "close")}
            className="absolute right-4 top-4 rounded-md p-1 text-muted-foreground hover:text-foreground disabled:opacity-40"
          >
            <X className="h-4 w-4" aria-hidden />
          </Dialog.Close>

          {status === "success" ? (
            <div className="flex flex-col items-center gap-3 py-8 text-center" role="status">
              <CheckCircle2 className="h-12 w-12 text-success" aria-hidden />
              <Dialog.Title className="text-lg font-semibold">{t("feedback.successTitle")}</Dialog.Title>
              <Dialog.Description className="text-sm text-muted-foreground">
                {t("feedback.successMessage")}
              </Dialog.Description>
            </div>
          ) : (
            <form onSubmit={submit} className="space-y-5">
              <div className="space-y-1 pr-6">
                <Dialog.Title className="text-lg font-semibold">{t("feedback.title")}</Dialog.Title>
                <Dialog.Description className="text-sm text-muted-foreground">
                  {t("feedback.subtitle")}
                </Dialog.Description>
              </div>

              {error && (
                <div
                  role="alert"
                  className="rounded-lg border border-destructive/30 bg-destructive/10 px-3 py-2 text-sm text-destructive"
                >
                  {error}
                </div>
              )}

              <fieldset className="space-y-2">
                <legend className="mb-2 text-sm font-medium">{t("feedback.category")}</legend>
                <div className="grid grid-cols-3 gap-2">
                  {CATEGORIES.map(({ value, icon: Icon }) => (
                    <button
                      key={value}
                      type="button"
                      aria-pressed={category === value}
                      onClick={() => setCategory(value)}
                      className={`flex flex-col items-center gap-1 rounded-xl border px-2 py-3 text-xs font-medium transition ${
                        category === value
                          ? "border-primary bg-accent text-accent-foreground"
                          : "border-border text-muted-foreground hover:bg-muted"
                      }`}
                    >
                      <Icon className="h-4 w-4" aria-hidden />
                      {t(`feedback.categories.${value}`)}
                    </button>
                  ))}
                </div>
              </fieldset>

              <label className="block space-y-2">
                <span className="text-sm font-medium">{t("feedback.messageLabel")}</span>
                <textarea
                  ref={messageField}
                  required
                  rows={4}
                  value={message}
                  onChange={(event) => setMessage(event.target.value)}
                  placeholder={t(`feedback.messagePlaceholder.${category}`)}
                  className="input-enhanced w-full resize-none rounded-xl border border-input bg-transparent px-3 py-2 text-sm outline-none"
                />
              </label>

              <p className="text-xs text-muted-foreground">{t("feedback.rewardHint")}</p>

              <button
                type="submit"
                disabled={sending || !text}
                className="flex h-11 w-full items-center justify-center gap-2 rounded-xl bg-primary font-semibold text-primary-foreground transition hover:brightness-105 disabled:cursor-not-allowed disabled:opacity-50"
              >
                {sending ? (
                  <>
                    <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
                    {t("feedback.submitting")}
                  </>
                ) : (
                  <>
                    <Send className="h-4 w-4" aria-hidden />
                    {t("feedback.submit")}
                  </>
                )}
              </button>
            </form>
          )}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
