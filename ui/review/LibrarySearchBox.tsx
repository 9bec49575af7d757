// The library's search box: local filter at every keystroke, spinner while AI search runs.
// The box keeps its own text, so a keystroke redraws the box alone at once and the screen
// takes the text in a render of its own.
//
// The field is a fixed-height, fully contained box: WebKit does not treat a text field as a
// layout boundary, so without containment each typed character laid out and repainted the
// whole screen (the colour washes behind it included), about 30 ms of the web process's CPU
// per key where the contained field costs a few.
import { useState } from "react";
import { Loader2, Search, Sparkles, X } from "lucide-react";
import clsx from "clsx";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { reviewText } from "./review-texts";

export interface LibrarySearchBoxProps {
  placeholder: string;
  searching: boolean;
  aiSearch: boolean;
  /** Each keystroke's text. */
  onType(text: string): void;
  onClear(): void;
  onToggleAi(): void;
}

export function LibrarySearchBox({ placeholder, searching, aiSearch, onType, onClear, onToggleAi }: LibrarySearchBoxProps) {
  const language = useUiLanguage();
  const [value, setValue] = useState("");
  const [focused, setFocused] = useState(false);
  return (
    <div
      className={clsx(
        "flex items-center gap-2 rounded-xl border bg-card px-3 py-2 transition-all duration-200",
        focused ? "scale-[1.01] border-primary/60 shadow-md" : "border-border",
      )}
    >
      <Search className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden />
      <input
        type="search"
        value={value}
        placeholder={placeholder}
        aria-label={placeholder}
        onChange={(event) => {
          setValue(event.target.value);
          onType(event.target.value);
        }}
        onFocus={() => setFocused(true)}
        onBlur={() => setFocused(false)}
        className="h-5 min-w-0 flex-1 bg-transparent text-sm outline-none [contain:strict] placeholder:text-muted-foreground [&::-webkit-search-cancel-button]:hidden"
      />
      {searching ? (
        <Loader2 className="h-4 w-4 animate-spin text-muted-foreground" aria-label={reviewText(language, "searching")} />
      ) : (
        value !== "" && (
          <button type="button" aria-label={reviewText(language, "clearSearch")} onClick={() => {
              setValue("");
              onClear();
            }} className="rounded p-0.5 text-muted-foreground hover:text-foreground">
            <X className="h-4 w-4" />
          </button>
        )
      )}
      <button
        type="button"
        aria-pressed={aiSearch}
        onClick={onToggleAi}
        className={clsx(
          "flex items-center gap-1 rounded-lg px-2 py-1 text-xs font-semibold transition-colors",
          aiSearch ? "bg-primary text-primary-foreground" : "bg-muted text-muted-foreground hover:text-foreground",
        )}
      >
        <Sparkles className="h-3.5 w-3.5" aria-hidden />
        {fixedEnglish("AI")}
      </button>
    </div>
  );
}
