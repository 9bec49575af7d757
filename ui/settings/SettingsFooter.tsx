// The version, the update check and the legal pages.
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { useUiLanguage } from "../i18n/use-ui-language";
import { serviceUrl } from "../shell/core-host";
import { appVersion, openUrl } from "../shell/platform-services";
import { requestUpdateCheck } from "../shell/window-events";
import { screenText } from "./screen-texts";

export function SettingsFooter({ readVersion = appVersion }: { readVersion?: () => Promise<string> }) {
  const { t } = useTranslation("settings");
  const language = useUiLanguage();
  const [version, setVersion] = useState("...");

  useEffect(() => {
    let active = true;
    readVersion().then(
      (found) => active && setVersion(found || "dev"),
      () => active && setVersion("dev"),
    );
    return () => {
      active = false;
    };
  }, [readVersion]);

  const open = (path: string) =>
    void openUrl(serviceUrl() + path).catch((error: unknown) => console.error("[Zub] Could not open the page:", error));
  const link = "transition-colors hover:text-foreground hover:underline";

  return (
    <footer className="mt-8 flex flex-wrap items-center justify-between gap-3 border-t border-border/60 pt-4 text-xs text-muted-foreground">
      <div className="flex items-center gap-2">
        <span>{screenText(language, "version", { version })}</span>
        <span aria-hidden>|</span>
        <button type="button" className={link} onClick={requestUpdateCheck}>
          {t("sections.account.checkForUpdates")}
        </button>
      </div>
      <div className="flex items-center gap-4">
        <button type="button" className={link} onClick={() => open("/privacy")}>
          {t("sections.account.privacyPolicy")}
        </button>
        <button type="button" className={link} onClick={() => open("/terms")}>
          {t("sections.account.termsOfService")}
        </button>
      </div>
    </footer>
  );
}
