import { useEffect } from "react";
import { motionVars } from "../common/motion/enter";
import { CalendarCheck, CalendarX, X } from "lucide-react";
import type { NoticeKind } from "../auth/deep-link-handler";
import { useUiLanguage } from "../i18n/use-ui-language";
import { shellText } from "./shell-texts";

export interface Notice {
  kind: NoticeKind;
  message: string;
}

export const NOTICE_SHOWN_MS = 5000;
const ARRIVE = motionVars({ opacity: 0, y: 16, durationMs: 300 });

export function NoticeToast({ notice, onClose }: { notice: Notice; onClose: () => void }) {
  useEffect(() => {
    const timer = window.setTimeout(onClose, NOTICE_SHOWN_MS);
    return () => window.clearTimeout(timer);
  }, [notice, onClose]);

  const language = useUiLanguage();
  const success = notice.kind === "success";
  const Icon = success ? CalendarCheck : CalendarX;
  return (
    <div
      role={success ? "status" : "alert"}
      style={ARRIVE}
      className={`motion-enter fixed bottom-6 right-6 z-50 flex max-w-sm items-center gap-3 rounded-xl border px-4 py-3 text-sm shadow-lg backdrop-blur ${
        success
          ? "border-success/30 bg-success/12"
          : "border-error/30 bg-error/12"
      } text-foreground`}
    >
      <Icon className={`h-5 w-5 shrink-0 ${success ? "text-success" : "text-error"}`} aria-hidden />
      <span className="flex-1">{notice.message}</span>
      <button
        type="button"
        onClick={onClose}
        aria-label={shellText(language, "close")}
        className="rounded p-1 text-muted-foreground hover:text-foreground"
      >
        <X className="h-4 w-4" aria-hidden />
      </button>
    </div>
  );
}
