import * as Dialog from "@radix-ui/react-dialog";
import { useTranslation } from "react-i18next";

export function LeaveCallDialog({ open, onStay, onStopAndSave }: { open: boolean; onStay: () => void; onStopAndSave: () => void }) {
  const { t } = useTranslation("call");
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && onStay()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content className="fixed left-1/2 top-1/2 z-50 w-[min(28rem,90vw)] -translate-x-1/2 -translate-y-1/2 rounded-2xl border border-border bg-popover p-6 text-popover-foreground shadow-2xl">
          <Dialog.Title className="text-lg font-semibold">{t("leave.title")}</Dialog.Title>
          <Dialog.Description className="mt-2 text-sm text-muted-foreground">{t("leave.description")}</Dialog.Description>
          <div className="mt-6 flex justify-end gap-2">
            <button type="button" onClick={onStay} className="rounded-lg border border-border px-4 py-2 text-sm font-medium hover:bg-muted">
              {t("leave.stay")}
            </button>
            <button type="button" onClick={onStopAndSave} className="rounded-lg bg-rose-600 px-4 py-2 text-sm font-semibold text-white hover:bg-rose-700">
              {t("leave.stopAndSave")}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
