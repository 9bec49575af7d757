// Asks before a call is deleted; while the request runs nothing can close it.
import * as Dialog from "@radix-ui/react-dialog";
import { Loader2, Trash2 } from "lucide-react";
import { fixedEnglish } from "../i18n/fixed-english";

export interface DeleteCallDialogProps {
  title: string | null;
  deleting: boolean;
  onCancel(): void;
  onConfirm(): void;
}

export function DeleteCallDialog({ title, deleting, onCancel, onConfirm }: DeleteCallDialogProps) {
  return (
    <Dialog.Root open={title !== null} onOpenChange={(open) => (!open && !deleting ? onCancel() : undefined)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40 backdrop-blur-sm" />
        <Dialog.Content
          onEscapeKeyDown={(event) => deleting && event.preventDefault()}
          onPointerDownOutside={(event) => deleting && event.preventDefault()}
          className="fixed top-1/2 left-1/2 z-50 w-[calc(100%-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 rounded-2xl border border-border bg-card p-6 text-card-foreground shadow-2xl"
        >
          <div className="flex items-start gap-3">
            <div className="flex h-10 w-10 shrink-0 items-center justify-center rounded-full bg-destructive/10 text-destructive">
              <Trash2 className="h-5 w-5" aria-hidden />
            </div>
            <div className="space-y-1">
              <Dialog.Title className="text-lg font-semibold">{fixedEnglish("Delete Call")}</Dialog.Title>
              <p className="text-xs text-muted-foreground">{fixedEnglish("This action cannot be undone")}</p>
            </div>
          </div>
          <Dialog.Description className="mt-4 text-sm text-muted-foreground">
            {fixedEnglish("Are you sure you want to delete ")}
            <span className="font-medium text-foreground">&quot;{title}&quot;</span>
            {fixedEnglish("? All associated data including transcript, insights, and action items will be permanently removed.")}
          </Dialog.Description>
          <div className="mt-6 flex justify-end gap-2">
            <button
              type="button"
              disabled={deleting}
              onClick={onCancel}
              className="rounded-lg border border-border px-4 py-2 text-sm font-medium hover:bg-muted disabled:opacity-50"
            >
              {fixedEnglish("Cancel")}
            </button>
            <button
              type="button"
              disabled={deleting}
              onClick={onConfirm}
              className="flex items-center gap-2 rounded-lg bg-destructive px-4 py-2 text-sm font-medium text-destructive-foreground hover:brightness-105 disabled:opacity-60"
            >
              {deleting && <Loader2 className="h-4 w-4 animate-spin" aria-hidden />}
              {fixedEnglish(deleting ? "Deleting..." : "Delete")}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
