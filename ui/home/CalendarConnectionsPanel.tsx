import { useEffect, useState, useSyncExternalStore } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { CheckCircle2, Loader2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useUiLanguage } from "../i18n/use-ui-language";
import { homeText } from "./home-texts";
import { connectCalendar, disconnectCalendar, type CalendarProvider } from "../api/calendar";
import { openUrl } from "../shell/platform-services";
import { queryKeys } from "../shell/query-keys";
import { useCalendarStatus } from "./calendar-queries";
import { ConnectMarks } from "./connect-marks";

export const CALENDAR_PROVIDERS: ReadonlyArray<{ id: CalendarProvider; icon: string }> = [
  { id: "google", icon: "🗓" },
  { id: "microsoft", icon: "📅" },
];

const buttonBase =
  "inline-flex min-w-28 items-center justify-center gap-1.5 rounded-lg px-3 py-1.5 text-xs font-semibold transition disabled:cursor-not-allowed disabled:opacity-50";

function Spinner({ label }: { label?: string }) {
  return <Loader2 className="h-4 w-4 animate-spin text-muted-foreground" aria-label={label} aria-hidden={!label} />;
}

/** Connects and disconnects calendars; shown in Settings › Integrations. */
export function CalendarConnectionsPanel() {
  const { t } = useTranslation("settings");
  const language = useUiLanguage();
  const client = useQueryClient();
  const status = useCalendarStatus();
  const [marks] = useState(
    () =>
      new ConnectMarks({
        requestAuthUrl: async (provider) => (await connectCalendar(provider)).authUrl,
        openInBrowser: openUrl,
      }),
  );
  const { connecting, requesting } = useSyncExternalStore(marks.subscribe, marks.getState);
  const [disconnecting, setDisconnecting] = useState<ReadonlySet<CalendarProvider>>(new Set());
  const connections = status.data ?? [];

  useEffect(() => () => marks.dispose(), [marks]);
  useEffect(() => marks.connected((status.data ?? []).map((connection) => connection.provider)), [marks, status.data]);

  const disconnect = async (provider: CalendarProvider) => {
    setDisconnecting((current) => new Set(current).add(provider));
    try {
      await disconnectCalendar(provider);
      await client.invalidateQueries({ queryKey: queryKeys.calendar.all });
    } catch (error) {
      console.error("[App] Calendar disconnect failed:", error);
    } finally {
      setDisconnecting((current) => {
        const next = new Set(current);
        next.delete(provider);
        return next;
      });
    }
  };

  return (
    <div className="space-y-2">
      {CALENDAR_PROVIDERS.map(({ id, icon }) => {
        const connection = connections.find((candidate) => candidate.provider === id);
        const label = t(`sections.calendar.${id}.label`);
        let action;
        if (status.isPending) {
          action = <Spinner />;
        } else if (connection) {
          action = (
            <button
              type="button"
              onClick={() => void disconnect(id)}
              disabled={disconnecting.has(id)}
              className={`${buttonBase} border border-border text-foreground hover:border-red-500/40 hover:bg-red-500/10 hover:text-red-600 dark:hover:text-red-400`}
            >
              {disconnecting.has(id) ? <Spinner /> : t("sections.calendar.disconnect")}
            </button>
          );
        } else if (connecting.has(id)) {
          action = (
            <span role="status" className="inline-flex items-center gap-2 text-xs font-medium text-muted-foreground">
              <Spinner />
              {t("sections.calendar.completeInBrowser")}
            </span>
          );
        } else {
          action = (
            <button
              type="button"
              onClick={() => void marks.connect(id)}
              disabled={requesting}
              className={`${buttonBase} bg-primary text-primary-foreground shadow-sm hover:brightness-105`}
            >
              {t("sections.calendar.connect")}
            </button>
          );
        }
        return (
          <div
            key={id}
            data-provider={id}
            className={`flex items-center gap-3 rounded-xl border px-3 py-3 transition-colors ${
              connection ? "border-primary/30 bg-primary/5" : "border-border bg-card/50"
            }`}
          >
            <span aria-hidden className="flex h-10 w-10 shrink-0 items-center justify-center rounded-lg bg-muted text-xl">
              {icon}
            </span>
            <div className="min-w-0 flex-1">
              <p className="flex items-center gap-1.5 text-sm font-medium">
                {label}
                {connection && <CheckCircle2 className="h-4 w-4 text-primary" aria-label={homeText(language, "connected")} />}
              </p>
              <p className="truncate text-xs text-muted-foreground">
                {connection ? connection.email : t(`sections.calendar.${id}.description`)}
              </p>
            </div>
            {action}
          </div>
        );
      })}
      {connections.length > 0 && <p className="pt-1 text-xs text-muted-foreground">{t("sections.calendar.readOnly")}</p>}
    </div>
  );
}
