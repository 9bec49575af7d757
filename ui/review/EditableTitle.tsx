// The call page's title, edited in place. Enter or the check saves, Escape or the cross cancels.
import { useRef, useState } from "react";
import { Check, Pencil, X } from "lucide-react";
import { useUiLanguage } from "../i18n/use-ui-language";
import { reviewText } from "./review-texts";

/**
 * The longest title, in characters. A title is one line: it heads the page, names the export file
 * and the calendar invitation and is cut short in every list, so 200 is ample; it also keeps each
 * save well inside what the service stores (500).
 */
export const TITLE_MAX_LENGTH = 200;

/** The title as saved: at most TITLE_MAX_LENGTH characters, never half an emoji. */
export function boundedTitle(text: string): string {
  return Array.from(text).slice(0, TITLE_MAX_LENGTH).join("");
}

export function EditableTitle({ title, untitled, onSave }: { title: string; untitled: string; onSave(text: string): Promise<void> }) {
  const language = useUiLanguage();
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState("");
  // While an input method composes a word, the field holds letters the user has not chosen yet:
  // Enter then picks the word, it does not save the title.
  const composing = useRef(false);
  const save = () => {
    if (composing.current) return;
    setEditing(false);
    void onSave(boundedTitle(draft));
  };
  if (editing) {
    return (
      <div className="flex items-center gap-2">
        <input
          autoFocus
          value={draft}
          maxLength={TITLE_MAX_LENGTH}
          aria-label={reviewText(language, "title")}
          onChange={(event) => setDraft(event.target.value)}
          onCompositionStart={() => (composing.current = true)}
          onCompositionEnd={() => (composing.current = false)}
          onKeyDown={(event) => {
            // WebKit sends the Enter that ends a composition after compositionend, marked only by
            // key code 229; the other engines mark it as composing.
            if (composing.current || event.nativeEvent.isComposing || event.nativeEvent.keyCode === 229) return;
            if (event.key === "Enter") save();
            if (event.key === "Escape") setEditing(false);
          }}
          className="min-w-0 flex-1 rounded-lg border border-primary/60 bg-background px-2 py-1 text-2xl font-bold outline-none"
        />
        <button type="button" aria-label={reviewText(language, "saveTitle")} onClick={save} className="rounded-md p-1.5 text-green-600 hover:bg-muted">
          <Check className="h-5 w-5" />
        </button>
        <button type="button" aria-label={reviewText(language, "cancelTitle")} onClick={() => setEditing(false)} className="rounded-md p-1.5 text-muted-foreground hover:bg-muted">
          <X className="h-5 w-5" />
        </button>
      </div>
    );
  }
  return (
    <div className="group flex items-center gap-2">
      <h1 className="truncate text-2xl font-bold tracking-tight">{title || untitled}</h1>
      <button
        type="button"
        aria-label={reviewText(language, "editTitle")}
        onClick={() => {
          setDraft(title);
          setEditing(true);
        }}
        className="rounded-md p-1 text-muted-foreground opacity-0 transition-opacity group-hover:opacity-100 focus-visible:opacity-100 hover:text-foreground"
      >
        <Pencil className="h-4 w-4" />
      </button>
    </div>
  );
}
