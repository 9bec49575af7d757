// The switch for capturing the other side of the call, with what this computer offers for it
// right now: the output device the other side would be heard through, or that there is none.
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { otherSideSupport, type OtherSideSupport } from "../bridge/other-side";
import { readCaptureOtherSide, writeCaptureOtherSide } from "./other-side-setting";
import { ToggleRow } from "./ToggleRow";

export function OtherSideSetting({ loadSupport = otherSideSupport }: { loadSupport?: () => Promise<OtherSideSupport> }) {
  const { t } = useTranslation("settings");
  const [on, setOn] = useState(readCaptureOtherSide);
  const [support, setSupport] = useState<OtherSideSupport | null>(null);

  useEffect(() => {
    let active = true;
    loadSupport().then(
      (found) => active && setSupport(found),
      // A core that cannot say leaves the line out; the call itself reports what it finds.
      (error: unknown) => console.warn("[Zub] Could not ask whether the other side can be captured:", error),
    );
    return () => {
      active = false;
    };
  }, [loadSupport]);

  const choose = (checked: boolean) => {
    writeCaptureOtherSide(checked);
    setOn(checked);
  };

  return (
    <div className="mt-4 border-t border-border/60 pt-1" data-testid="other-side-setting">
      <ToggleRow label={t("sections.audio.otherSide")} description={t("sections.audio.otherSideDesc")} checked={on} onChange={choose} />
      {support && (
        <p className="text-xs text-muted-foreground" data-testid="other-side-support">
          {support.supported
            ? t("sections.audio.otherSideDevice", { name: support.device ?? t("sections.audio.otherSideDefaultDevice") })
            : t("sections.audio.otherSideUnavailable")}
        </p>
      )}
    </div>
  );
}
