// A prompt field with "Improve with AI". It reports edits and the loss of focus to its owner,
// which decides when to save.
import { clsx } from "clsx";
import { Check, Loader2, Sparkles } from "lucide-react";
import { useEffect, useId, useRef, useState } from "react";
import type { PromptType } from "../api/settings";
import type { UiLanguage } from "../i18n/languages";
import { LimitNote, TextArea } from "./fields";
import { improveFieldText, type ImproveCall } from "./prompt-improver";
import { screenText } from "./screen-texts";
import { TEXT_LIMITS } from "./settings-record";

type ImproveState = "idle" | "improving" | "improved" | "failed";

const IMPROVED_SHOWN_MS = 2000;
const FAILURE_SHOWN_MS = 3000;

export interface PromptEditorProps {
  label: string;
  description: string;
  placeholder: string;
  value: string;
  rows?: number;
  promptType: PromptType;
  context?: string;
  language: UiLanguage;
  disabled?: boolean;
  onChange(value: string): void;
  onBlur(): void;
  improve?: ImproveCall;
}

export function PromptEditor({
  label,
  description,
  placeholder,
  value,
  rows = 6,
  promptType,
  context,
  language,
  disabled = false,
  onChange,
  onBlur,
  improve,
}: PromptEditorProps) {
  const id = useId();
  const [state, setState] = useState<ImproveState>("idle");
  const latest = useRef(value);
  latest.current = value;
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      if (timer.current) clearTimeout(timer.current);
    };
  }, []);

  const showFor = (next: ImproveState, ms: number) => {
    setState(next);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setState("idle"), ms);
  };

  const improving = state === "improving";
  const canImprove = !disabled && !improving && value.trim() !== "";

  const runImprove = async () => {
    if (!canImprove) return;
    if (timer.current) clearTimeout(timer.current);
    setState("improving");
    try {
      const improved = await improveFieldText(
        { text: value, type: promptType, context, language },
        () => latest.current,
        improve,
      );
      if (!mounted.current) return;
      onChange(improved);
      showFor("improved", IMPROVED_SHOWN_MS);
    } catch (error) {
      console.error("Failed to improve prompt:", error);
      if (mounted.current) showFor("failed", FAILURE_SHOWN_MS);
    }
  };

  return (
    <div>
      <div className="mb-1 flex items-center justify-between gap-3">
        <label htmlFor={id} className="text-sm font-medium text-foreground">
          {label}
        </label>
        <button
          type="button"
          onClick={() => void runImprove()}
          disabled={!canImprove}
          className={clsx(
            "flex items-center gap-1.5 rounded-md px-2 py-1 text-xs font-medium transition-colors",
            state === "improved" ? "bg-success/15 text-success" : "text-primary hover:bg-primary/10",
            "disabled:cursor-not-allowed disabled:opacity-40",
          )}
        >
          {improving ? (
            <Loader2 className="size-3.5 animate-spin" aria-hidden />
          ) : state === "improved" ? (
            <Check className="size-3.5" aria-hidden />
          ) : (
            <Sparkles className="size-3.5" aria-hidden />
          )}
          {screenText(language, improving ? "improving" : state === "improved" ? "improved" : "improve")}
        </button>
      </div>
      <p className="mb-2 text-xs text-muted-foreground">{description}</p>
      <TextArea
        id={id}
        rows={rows}
        value={value}
        maxLength={TEXT_LIMITS.prompt}
        placeholder={placeholder}
        disabled={disabled || improving}
        onChange={(event) => onChange(event.target.value)}
        onBlur={onBlur}
        className={clsx("font-mono text-[13px] leading-relaxed", state === "failed" && "border-error/60")}
      />
      <LimitNote show={value.length >= TEXT_LIMITS.prompt} text={screenText(language, "tooLong", { limit: TEXT_LIMITS.prompt })} />
      {state === "failed" && (
        <p role="alert" className="mt-1 text-xs text-error">
          {screenText(language, "improveFailed")}
        </p>
      )}
    </div>
  );
}
