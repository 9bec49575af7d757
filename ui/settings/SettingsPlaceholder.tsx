import type { ReactNode } from "react";
import { ScreenPlaceholder } from "../common/ScreenPlaceholder";

// TODO(issue: settings screen) replace with SettingsScreen, which takes the same integrationsPanel.
export function SettingsPlaceholder({ integrationsPanel }: { integrationsPanel?: ReactNode }) {
  return (
    <>
      <ScreenPlaceholder name="SettingsScreen" />
      {integrationsPanel && <section className="mx-auto w-full max-w-2xl px-6 pb-10">{integrationsPanel}</section>}
    </>
  );
}
