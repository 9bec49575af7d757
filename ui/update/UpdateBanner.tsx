// Offers a found update, shows its download and installation (and that the restart waits for a
// call in progress), and a failure with "Retry". With nothing offered, it tells once that a new
// version did not start and the previous one runs.
// Its texts are English in every UI language, but for those of its own in update-texts.
import type { ReactNode } from "react";
import { clsx } from "clsx";
import { presenceClass, presenceVars } from "../common/motion/enter";
import { useHeldWhile, usePresence } from "../common/motion/presence";
import { AlertCircle, ArrowUpCircle, Download, Loader2, RefreshCw, X } from "lucide-react";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { useCallIndicator } from "../shell/call-indicator";
import type { UpdateController } from "./update-controller";
import { updateText } from "./update-texts";
import { useUpdateState } from "./use-update-state";

const SHOWN = new Set(["available", "downloading", "installing", "error"]);
const BANNER_MS = 300;
const BANNER_FROM = { opacity: 0, y: 20, scale: 0.95, durationMs: BANNER_MS };

/** The version as shown after "v": one leading "v" removed. */
export function shownVersion(version: string): string {
  return version.startsWith("v") ? version.slice(1) : version;
}

export function UpdateBanner({ controller }: { controller: UpdateController }) {
  const { status: liveStatus, info, progress, fellBackFrom } = useUpdateState(controller);
  const shown = SHOWN.has(liveStatus) || fellBackFrom !== null;
  // While the banner leaves it keeps the state it showed last.
  const status = useHeldWhile(liveStatus, shown);
  const failedVersion = useHeldWhile(fellBackFrom, shown);
  const presence = usePresence(shown, BANNER_MS);
  const language = useUiLanguage();
  const failed = status === "error";
  const notice = !SHOWN.has(status);
  const title = notice ? updateText(language, "fellBackTitle") : fixedEnglish(failed ? "Update Failed" : "Update Available");
  const closable = notice || status === "available" || failed;
  // The restart waits for a call to end and be saved: say so, so nobody fears for the call.
  const callActive = useCallIndicator();
  if (!presence.mounted) return null;
  return (
    <div
      role={failed ? "alert" : "status"}
      aria-label={title}
      onAnimationEnd={presence.onAnimationEnd}
      // Opaque (the page is drawn without compositing layers, so a backdrop blur never shows),
      // and above the call's bottom bar while a call runs, so its buttons stay reachable.
      className={clsx(
        presenceClass(presence),
        "fixed right-6 z-50 w-80 rounded-xl border border-border bg-card p-4 text-foreground shadow-lg",
        callActive ? "bottom-28" : "bottom-6",
        presence.exiting && "pointer-events-none",
      )}
      style={presenceVars(presence, BANNER_FROM)}
    >
      <div className="flex items-start gap-3">
        <div
          className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-lg ${
            failed ? "bg-error/12 text-error" : "bg-primary/12 text-primary"
          }`}
        >
          {failed || notice ? <AlertCircle className="h-5 w-5" aria-hidden /> : <ArrowUpCircle className="h-5 w-5" aria-hidden />}
        </div>
        <div className="min-w-0 flex-1">
          <p className="text-sm font-semibold">{title}</p>
          {!notice && <p className="text-xs text-muted-foreground">{fixedEnglish("v") + shownVersion(info?.version ?? "")}</p>}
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
        {notice && <p className="text-sm text-muted-foreground">{updateText(language, "fellBack", shownVersion(failedVersion ?? ""))}</p>}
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
    </div>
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
