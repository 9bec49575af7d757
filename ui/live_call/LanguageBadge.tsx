import { isTranscriptionLanguage, transcriptionLanguageOption } from "../i18n/transcription-languages";

export function LanguageBadge({ code }: { code: string | null }) {
  if (!isTranscriptionLanguage(code)) return null;
  const option = transcriptionLanguageOption(code);
  return (
    <span className="inline-flex items-center gap-1 rounded-full border border-border bg-muted px-2 py-0.5 text-[11px] font-medium text-muted-foreground">
      <span aria-hidden>{option.flag}</span>
      {option.code}
    </span>
  );
}
