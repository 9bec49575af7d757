// "Export Markdown": copies the call as Markdown and saves it where the user picks.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Check, FileDown } from "lucide-react";
import type { CallRecord } from "../api/calls";
import { useUiLanguage } from "../i18n/use-ui-language";
import { dealHealthOf } from "./call-list";
import { copyText } from "./clipboard";
import { outcomeLabel } from "./lead-qualification";
import { callToMarkdown, exportFileName, type ExportTexts } from "./markdown-export";
import { chooseSavePath, writeChosenFile } from "./save-file";
import { useCopiedFlag } from "./use-copied-flag";

export function useExportTexts(call: CallRecord): ExportTexts {
  const { t } = useTranslation("call");
  return {
    untitled: t("title.untitled"),
    date: t("export.date"),
    duration: t("outcomeBar.duration"),
    outcome: t("export.outcome"),
    outcomeLabel: t(`outcomeBar.${outcomeLabel(dealHealthOf(call))}`),
    goals: t("summary.goals"),
    summary: t("summary.aiSummary"),
    keyMoments: t("summary.keyMoments"),
    actionItems: t("summary.actionItems"),
    transcript: t("export.transcript"),
  };
}

export function ExportMarkdownButton({ call, language, className }: { call: CallRecord; language: string; className: string }) {
  const { t } = useTranslation("call");
  const texts = useExportTexts(call);
  const uiLanguage = useUiLanguage();
  const [saved, markSaved] = useCopiedFlag();
  const [failure, setFailure] = useState<string | null>(null);

  const run = async () => {
    setFailure(null);
    const markdown = callToMarkdown(call, texts, language);
    await copyText(markdown).catch((error: unknown) => console.error("Failed to copy to clipboard:", error));
    try {
      const path = await chooseSavePath(exportFileName(call.title), uiLanguage);
      if (path === null) return;
      await writeChosenFile(path, markdown);
      markSaved();
    } catch (error) {
      console.error("[App] Markdown export failed:", error);
      setFailure(t("export.failed", { reason: error instanceof Error ? error.message : String(error) }));
    }
  };

  return (
    <div className="relative">
      <button type="button" onClick={() => void run()} className={className}>
        {saved ? <Check className="h-4 w-4 text-green-500" aria-hidden /> : <FileDown className="h-4 w-4" aria-hidden />}
        {saved ? t("export.saved") : t("export.button")}
      </button>
      {failure && (
        <p role="alert" className="absolute top-full right-0 z-10 mt-2 w-72 rounded-lg border border-red-500/30 bg-card p-2 text-xs text-red-600 shadow-lg dark:text-red-400">
          {failure}
        </p>
      )}
    </div>
  );
}
