// The AI summary with copy, edit and regenerate.
import { useState } from "react";
import { CheckCheck, Copy, Pencil, RefreshCw, Sparkles } from "lucide-react";
import clsx from "clsx";
import { useTranslation } from "react-i18next";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { reviewText } from "./review-texts";
import { copyText } from "./clipboard";
import { useCopiedFlag } from "./use-copied-flag";

export interface SummaryCardProps {
  overview: string;
  regenerating?: boolean;
  onRegenerate(): void;
}

const iconButton = "rounded-md p-1.5 text-muted-foreground hover:bg-muted hover:text-foreground disabled:opacity-40";

// The service keeps summaries as it wrote them, so Save closes the editor and the card keeps
// showing the stored text; the editor is a scratch pad for a text to copy.
export function SummaryCard({ overview, regenerating = false, onRegenerate }: SummaryCardProps) {
  const { t } = useTranslation("call");
  const language = useUiLanguage();
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(overview);
  const [copied, markCopied] = useCopiedFlag();

  const copy = () =>
    copyText(overview).then(markCopied, (error: unknown) => console.error("Failed to copy to clipboard:", error));

  return (
    <section className="rounded-2xl border border-border bg-card p-5">
      <header className="mb-3 flex items-center gap-2">
        <Sparkles className="h-4 w-4 text-primary" aria-hidden />
        <h2 className="flex-1 text-sm font-semibold">{t("summary.aiSummary")}</h2>
        <button type="button" title={fixedEnglish("Copy summary")} aria-label={fixedEnglish("Copy summary")} onClick={() => void copy()} className={iconButton}>
          {copied ? <CheckCheck className="h-4 w-4 text-green-500" /> : <Copy className="h-4 w-4" />}
        </button>
        <button
          type="button"
          title={reviewText(language, "editSummary")}
          aria-label={reviewText(language, "editSummary")}
          onClick={() => {
            setDraft(overview);
            setEditing(true);
          }}
          className={iconButton}
        >
          <Pencil className="h-4 w-4" />
        </button>
        <button type="button" title={reviewText(language, "regenerate")} aria-label={reviewText(language, "regenerate")} disabled={regenerating} onClick={onRegenerate} className={iconButton}>
          <RefreshCw className={clsx("h-4 w-4", regenerating && "animate-spin")} />
        </button>
      </header>
      {editing ? (
        <div className="space-y-2">
          <textarea
            value={draft}
            onChange={(event) => setDraft(event.target.value)}
            rows={6}
            className="w-full rounded-lg border border-input bg-background p-3 text-sm focus:border-primary focus:outline-none"
          />
          <div className="flex justify-end gap-2">
            <button type="button" onClick={() => setEditing(false)} className="rounded-lg border border-border px-3 py-1.5 text-sm hover:bg-muted">
              {fixedEnglish("Cancel")}
            </button>
            <button
              type="button"
              onClick={() => setEditing(false)}
              className="rounded-lg bg-primary px-3 py-1.5 text-sm font-medium text-primary-foreground"
            >
              {fixedEnglish("Save")}
            </button>
          </div>
        </div>
      ) : regenerating ? (
        <p className="animate-pulse text-sm text-muted-foreground">{fixedEnglish("Generating summary...")}</p>
      ) : (
        <p className="text-sm leading-relaxed whitespace-pre-wrap">{overview}</p>
      )}
    </section>
  );
}
