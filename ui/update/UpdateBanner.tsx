// Offers a found update, shows its download and installation (and that the restart waits for a
// call in progress), and a failure with "Retry".
// Its texts are English in every UI language, but for those of its own in update-texts.
import type { ReactNode } from "react";
import { AnimatePresence, motion } from "motion/react";
import { AlertCircle, ArrowUpCircle, Download, Loader2, RefreshCw, X } from "lucide-react";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { useCallIndicator } from "../shell/call-indicator";
import type { UpdateController } from "./update-controller";
import { updateText } from "./update-texts";
import { useUpdateState } from "./use-update-state";

const SHOWN = new Set(["available", "downloading", "installing", "error"]);

/** The version as shown after "v": one leading "v" removed. */
export function shownVersion(version: string): string {
  return version.startsWith("v") ? version.slice(1) : version;
}

export function UpdateBanner({ controller }: { controller: UpdateController }) {
  const { status, info, progress } = useUpdateState(controller);
  const language = useUiLanguage();
  const failed = status === "error";
  const title = fixedEnglish(failed ? "Update Failed" : "Update Available");
  const closable = status === "available" || failed;
  // The restart waits for a call to end and be saved: say so, so nobody fears for the call.
  const callActive = useCallIndicator();
  return (
    <AnimatePresence>
      {SHOWN.has(status) && (
        <motion.div
          key="update-banner"
          role={failed ? "alert" : "status"}
          aria-label={title}
          initial={{ opacity: 0, y: 20, scale: 0.95 }}
          animate={{ opacity: 1, y: 0, scale: 1 }}
          exit={{ opacity: 0, y: 20, scale: 0.95 }}
          transition={{ duration: 0.3 }}
          // Opaque (the page is drawn without compositing layers, so a backdrop blur never shows),
          // and above the call's bottom bar while a call runs, so its buttons stay reachable.
          className={`fixed ${callActive ? "bottom-28" : "bottom-6"} right-6 z-50 w-80 rounded-xl border border-border bg-card p-4 text-foreground shadow-lg`}
        >
          <div className="flex items-start gap-3">
            <div
              className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-lg ${
                failed ? "bg-error/12 text-error" : "bg-primary/12 text-primary"
              }`}
            >
              {failed ? <AlertCircle className="h-5 w-5" aria-hidden /> : <ArrowUpCircle className="h-5 w-5" aria-hidden />}
            </div>
            <div className="min-w-0 flex-1">
              <p className="text-sm font-semibold">{title}</p>
              <p className="text-xs text-muted-foreground">{fixedEnglish("v") + shownVersion(info?.version ?? "")}</p>
            </div>
            {closable && (
              <button
                type="button"
                onClick={() => controller.dismiss()}
                aria-label={updateText(language, "dismiss")}
                className="rounded p-1 text-muted-foreground hover:text-foreground"
              >
                <X className="h-4 w-4" aria-hidden />
              </button>
            )}
          </div>
          <div className="mt-3">
            {status === "available" && (
              <PrimaryButton onClick={() => void controller.downloadAndInstall()} icon={<Download className="h-4 w-4" aria-hidden />}>
                {fixedEnglish("Download & Install")}
              </PrimaryButton>
            )}
            {status === "downloading" && (
              <div>
                <p className="flex items-center gap-2 text-sm">
                  <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
                  {fixedEnglish(`Downloading... ${progress}%`)}
                </p>
                <div className="mt-2 h-1 overflow-hidden rounded-full bg-muted">
                  <div
                    role="progressbar"
                    aria-valuemin={0}
                    aria-valuemax={100}
                    aria-valuenow={progress}
                    className="h-full rounded-full bg-primary transition-[width] duration-300"
                    style={{ width: `${progress}%` }}
                  />
                </div>
              </div>
            )}
            {status === "installing" && (
              <p className="flex items-center gap-2 text-sm">
                <RefreshCw className="h-4 w-4 animate-spin" aria-hidden />
                {callActive ? updateText(language, "restartAfterCall") : fixedEnglish("Installing... Restarting shortly")}
              </p>
            )}
            {failed && (
              <PrimaryButton onClick={() => void controller.downloadAndInstall()} icon={<RefreshCw className="h-4 w-4" aria-hidden />}>
                {fixedEnglish("Retry")}
              </PrimaryButton>
            )}
          </div>
        </motion.div>
      )}
    </AnimatePresence>
  );
}

function PrimaryButton({ onClick, icon, children }: { onClick: () => void; icon: ReactNode; children: ReactNode }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="flex w-full items-center justify-center gap-2 rounded-lg bg-primary px-3 py-2 text-sm font-medium text-primary-foreground hover:opacity-90"
    >
      {icon}
      {children}
    </button>
  );
}
