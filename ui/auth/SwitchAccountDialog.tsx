// Asks before a sign-in link replaces the signed-in account: a link can come from any page or
// program, so the account is never switched without the user's word.
import * as Dialog from "@radix-ui/react-dialog";
import { useSyncExternalStore } from "react";
import { useTranslation } from "react-i18next";
import { leaveForSignOut } from "../common/leave-guard";
import { useAuthSession } from "./auth-context";

export function SwitchAccountDialog() {
  const session = useAuthSession();
  const offer = useSyncExternalStore(session.subscribeAccountSwitch, session.accountSwitch);
  const current = useSyncExternalStore(session.store.subscribe, session.store.getState).user;
  const { t } = useTranslation("login");
  const names = { email: offer?.user.email ?? "", current: current?.email ?? "" };

  return (
    <Dialog.Root open={offer !== null} onOpenChange={(open) => (!open ? session.declineAccountSwitch() : undefined)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40 backdrop-blur-sm" />
        <Dialog.Content className="fixed top-1/2 left-1/2 z-50 w-[calc(100%-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 rounded-2xl border border-border bg-card p-6 text-card-foreground shadow-2xl">
          <Dialog.Title className="text-lg font-semibold">{t("accountSwitch.title", names)}</Dialog.Title>
          <Dialog.Description className="mt-3 text-sm text-muted-foreground">
            {t("accountSwitch.description", names)}
          </Dialog.Description>
          <div className="mt-6 flex justify-end gap-2">
            <button
              type="button"
              onClick={() => session.declineAccountSwitch()}
              className="rounded-lg border border-border px-4 py-2 text-sm font-medium hover:bg-muted"
            >
              {t("accountSwitch.stay", names)}
            </button>
            <button
              type="button"
              // Switching signs the current account out: a call screen with something to lose asks first.
              onClick={() => leaveForSignOut(() => session.confirmAccountSwitch())}
              className="rounded-lg bg-primary px-4 py-2 text-sm font-medium text-primary-foreground hover:brightness-105"
            >
              {t("accountSwitch.confirm")}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
