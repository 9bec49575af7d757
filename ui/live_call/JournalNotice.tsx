// Shown on the call screen when the core cannot keep the call's safety copy (a full disk): the
// call goes on, but the user should save it before closing the app.
import { AlertTriangle } from "lucide-react";
import { useTranslation } from "react-i18next";

export function JournalNotice() {
  const { t } = useTranslation("call");
  return (
    <div role="alert" className="mx-4 mt-3 flex items-start gap-2 rounded-lg border border-amber-500/40 bg-amber-500/10 px-3 py-2 text-sm text-amber-700 dark:text-amber-300">
      <AlertTriangle className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />
      <span>{t("saving.journalError")}</span>
    </div>
  );
}
