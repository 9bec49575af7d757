import { useEffect, useRef, useState } from "react";
import { ChevronDown, Globe } from "lucide-react";
import clsx from "clsx";
import {
  TRANSCRIPTION_LANGUAGES,
  storeTranscriptionLanguage,
  transcriptionLanguageOption,
  type TranscriptionLanguage,
} from "../i18n/transcription-languages";

export function TranscriptionLanguageSelector({
  value,
  onChange,
}: {
  value: TranscriptionLanguage;
  onChange: (code: TranscriptionLanguage) => void;
}) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const current = transcriptionLanguageOption(value);

  useEffect(() => {
    if (!open) return;
    const onPointerDown = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", onPointerDown);
    return () => document.removeEventListener("pointerdown", onPointerDown);
  }, [open]);

  return (
    <div ref={root} className="relative">
      <button
        type="button"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => setOpen((isOpen) => !isOpen)}
        className="flex w-full items-center gap-2 rounded-lg border border-border bg-card px-3 py-2 text-sm hover:bg-muted"
      >
        <Globe className="h-4 w-4 text-muted-foreground" aria-hidden />
        <span aria-hidden>{current.flag}</span>
        <span className="hidden sm:inline">{current.nativeLabel}</span>
        <ChevronDown className="ml-auto h-4 w-4 text-muted-foreground" aria-hidden />
      </button>
      {open && (
        <ul role="listbox" className="absolute left-0 right-0 z-20 mt-1 overflow-hidden rounded-lg border border-border bg-popover py-1 text-popover-foreground shadow-lg">
          {TRANSCRIPTION_LANGUAGES.map((option) => (
            <li key={option.code} role="option" aria-selected={option.code === value}>
              <button
                type="button"
                onClick={() => {
                  storeTranscriptionLanguage(option.code);
                  setOpen(false);
                  onChange(option.code);
                }}
                className={clsx("flex w-full items-center gap-2 px-3 py-2 text-left text-sm hover:bg-muted", option.code === value && "bg-primary/10")}
              >
                <span aria-hidden>{option.flag}</span>
                <span className="font-medium">{option.nativeLabel}</span>
                <span className="text-xs text-muted-foreground">{option.label}</span>
                {option.code === value && <span className="ml-auto h-1.5 w-1.5 rounded-full bg-primary" aria-hidden />}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
