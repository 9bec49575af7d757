// Asks before the user leaves a call that has something to lose. What it offers depends on why:
// a recording call can be stopped and saved, an unsaved one saved again, and a call that is
// starting or saving can only be waited for or left to finish on its own.
import * as Dialog from "@radix-ui/react-dialog";
import { useTranslation } from "react-i18next";
import type { LeaveGuardReason } from "./use-leave-guard";

export interface LeaveCallDialogProps {
  reason: LeaveGuardReason | null;
  onStay: () => void;
  /** Recording: stop and save, then leave. Unsaved: save again, then leave. */
  onSaveAndLeave: () => void;
  /** Leave without waiting: a save under way goes on, an unsaved call stays in its journal. */
  onLeave: () => void;
}

const DESCRIPTION: Record<LeaveGuardReason, string> = {
  recording: "leave.description",
  busy: "leave.busyDescription",
  unsaved: "leave.unsavedDescription",
};

export function LeaveCallDialog({ reason, onStay, onSaveAndLeave, onLeave }: LeaveCallDialogProps) {
  const { t } = useTranslation("call");
  const shown = reason ?? "recording";
  return (
    <Dialog.Root open={reason !== null} onOpenChange={(next) => !next && onStay()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content className="fixed left-1/2 top-1/2 z-50 w-[min(28rem,90vw)] -translate-x-1/2 -translate-y-1/2 rounded-2xl border border-border bg-popover p-6 text-popover-foreground shadow-2xl">
          <Dialog.Title className="text-lg font-semibold">{t("leave.title")}</Dialog.Title>
          <Dialog.Description className="mt-2 text-sm text-muted-foreground">{t(DESCRIPTION[shown])}</Dialog.Description>
          <div className="mt-6 flex flex-wrap justify-end gap-2">
            <button type="button" onClick={onStay} className="rounded-lg border border-border px-4 py-2 text-sm font-medium hover:bg-muted">
              {t("leave.stay")}
            </button>
            {shown !== "recording" && (
              <button type="button" onClick={onLeave} className="rounded-lg border border-border px-4 py-2 text-sm font-medium hover:bg-muted">
                {t("leave.leaveAnyway")}
              </button>
            )}
            {shown !== "busy" && (
              <button type="button" onClick={onSaveAndLeave} className="rounded-lg bg-rose-600 px-4 py-2 text-sm font-semibold text-white hover:bg-rose-700">
                {shown === "recording" ? t("leave.stopAndSave") : t("leave.saveAndLeave")}
              </button>
            )}
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
