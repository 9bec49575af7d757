// Says so when the other side's capture changes under a running call: the output device was
// switched (the call follows it), went away (the call goes on with the microphone alone), or
// this computer offers none. The call itself never stops for it.
import clsx from "clsx";
import { AlertTriangle, Headphones, X } from "lucide-react";
import { useSyncExternalStore } from "react";
import { useTranslation } from "react-i18next";
import type { SidesFeed } from "../shell/call-controller";

export function OtherSideNotice({ feed }: { feed: SidesFeed }) {
  const { t } = useTranslation("call");
  const { otherSide, noticeDismissed } = useSyncExternalStore(feed.subscribe, feed.get);
  if (!otherSide || noticeDismissed) return null;
  const { state, device } = otherSide;
  if (state !== "switched" && state !== "lost" && state !== "unavailable") return null;

  const warning = state !== "switched";
  const message =
    state === "switched" ? (device ? t("sides.switched", { name: device }) : t("sides.switchedUnnamed")) : state === "lost" ? t("sides.lost") : t("sides.unavailable");
  const Icon = warning ? AlertTriangle : Headphones;

  return (
    <div
      role="status"
      data-testid="other-side-notice"
      data-state={state}
      className={clsx(
        "mx-5 mt-3 flex items-start gap-2 rounded-lg border px-3 py-2 text-sm",
        warning ? "border-amber-500/40 bg-amber-500/10 text-amber-700 dark:text-amber-300" : "border-blue-500/30 bg-blue-500/10 text-blue-700 dark:text-blue-300",
      )}
    >
      <Icon className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />
      <span className="flex-1">{message}</span>
      <button type="button" onClick={feed.dismissNotice} aria-label={t("sides.dismiss")} className="-m-1 rounded p-1 opacity-70 hover:bg-black/5 hover:opacity-100 dark:hover:bg-white/10">
        <X className="h-3.5 w-3.5" aria-hidden />
      </button>
    </div>
  );
}
