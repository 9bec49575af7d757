import { Loader2, Pause, RefreshCw, Save, WifiOff } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { CallController, CallControllerState } from "../shell/call-controller";
import { TranscriptLines } from "./TranscriptLines";

export function ConnectionLostPanel({ state, controller }: { state: CallControllerState; controller: CallController }) {
  const { t } = useTranslation("call");
  const count = state.transcript.length;
  const paused = state.isPaused;
  const connecting = state.isConnecting;
  return (
    <div className="flex flex-1 items-center justify-center p-8" data-testid="connection-lost">
      <div className="w-full max-w-lg space-y-4 rounded-2xl border border-border bg-card p-6 text-center shadow-lg">
        <span className="mx-auto flex h-12 w-12 items-center justify-center rounded-full bg-amber-500/15 text-amber-600 dark:text-amber-400">
          {paused ? <Pause className="h-6 w-6" aria-hidden /> : <WifiOff className="h-6 w-6" aria-hidden />}
        </span>
        <h2 className="text-xl font-semibold">{paused ? t("connectionLost.pauseTitle") : t("connectionLost.title")}</h2>
        {paused ? (
          count > 0 && <p className="text-sm text-muted-foreground">{t("connectionLost.transcriptSafe", { count })}</p>
        ) : (
          <p className="text-sm text-muted-foreground">
            {t("connectionLost.dropped")}
            {count > 0 && <> {t("connectionLost.transcriptPreserved", { count })}</>}
          </p>
        )}
        <button
          type="button"
          onClick={() => void controller.reconnect()}
          disabled={connecting}
          className="flex w-full items-center justify-center gap-2 rounded-xl bg-primary px-5 py-3 font-semibold text-primary-foreground hover:opacity-90 disabled:opacity-60"
        >
          {connecting ? <Loader2 className="h-4 w-4 animate-spin" aria-hidden /> : <RefreshCw className="h-4 w-4" aria-hidden />}
          {paused
            ? connecting
              ? t("connectionLost.resuming")
              : t("connectionLost.resumeCall")
            : connecting
              ? t("connectionLost.reconnecting")
              : t("connectionLost.reconnectTranscription")}
        </button>
        {/* Stays usable while a reconnect hangs: saving must never wait on the stream. */}
        <button
          type="button"
          onClick={() => void controller.endCallWithoutAnalysis()}
          disabled={state.isEnding}
          className="flex w-full items-center justify-center gap-2 rounded-xl border border-border px-5 py-2.5 text-sm font-medium hover:bg-muted disabled:opacity-60"
        >
          {state.isEnding ? <Loader2 className="h-4 w-4 animate-spin" aria-hidden /> : <Save className="h-4 w-4" aria-hidden />}
          {state.isEnding ? t("saving.ending") : t("connectionLost.endSaveProgress")}
        </button>
        {!paused && state.error && <p className="select-text text-xs text-rose-600 dark:text-rose-400">{state.error.message}</p>}
        {count > 0 && (
          <div className="text-left">
            <p className="mb-1 text-xs font-semibold uppercase tracking-wider text-muted-foreground">{t("connectionLost.capturedPreview")}</p>
            <div className="max-h-32 overflow-y-auto rounded-lg border border-border bg-muted/50 p-2">
              <TranscriptLines entries={state.transcript} count={5} speakerMappings={state.speakerMappings} getSpeakerLabel={controller.getSpeakerLabel} alwaysPrimary />
            </div>
          </div>
        )}
      </div>
    </div>
  );
}
