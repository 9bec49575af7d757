import { useMemo, type ReactNode } from "react";
import { AlertCircle, Mic, Sparkles } from "lucide-react";
import { clsx } from "clsx";
import { EASE_OUT_EXPO, enterClass, motionVars } from "../common/motion/enter";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router-dom";
import type { CalendarEvent } from "../api/calendar";
import { useAuth } from "../auth/auth-context";
import { formatRelativeTime } from "../common/format-relative-time";
import { fixedEnglish } from "../i18n/fixed-english";
import { KeyCap } from "../shell/KeyCap";
import { openUrl } from "../shell/platform-services";
import { briefingLine, greeting, weeklyTip } from "./briefing";
import { useNextMeeting } from "./calendar-queries";
import { pendingActions, recentCalls, weeklyStats } from "./dashboard-views";
import { HomeSkeleton } from "./HomeSkeleton";
import { MeetingCard, MeetingCardPlaceholder } from "./MeetingCard";
import { buildMeetingContext } from "./meeting-people";
import { PendingActionsWidget } from "./PendingActionsWidget";
import { RecentCallsWidget } from "./RecentCallsWidget";
import { RecordButton } from "./RecordButton";
import { useHomeCalls } from "./use-home-calls";
import { useNow } from "../common/use-now";
import { WeekCard } from "./WeekCard";

/** What the dashboard's chat panel is given: mode "dashboard" and the home texts. */
export interface DashboardChatProps {
  mode: "dashboard";
  title: string;
  placeholder: string;
  emptyPrompt: string;
  suggestedQuestions: string[];
}

export interface HomeDashboardProps {
  /** Draws the assistant chat; the app root passes the review area's panel. */
  renderChat?: (props: DashboardChatProps) => ReactNode;
}

function Rise({ index, children, className }: { index: number; children: ReactNode; className?: string }) {
  return (
    <div className={clsx(enterClass, className)} style={motionVars({ opacity: 0, y: 16, durationMs: 400, delayMs: 100 + index * 80, ease: EASE_OUT_EXPO })}>
      {children}
    </div>
  );
}

export function HomeDashboard({ renderChat }: HomeDashboardProps) {
  const { t, i18n } = useTranslation("home");
  const navigate = useNavigate();
  const { user } = useAuth();
  const now = useNow();
  const { calls, isLoading, error, complete } = useHomeCalls();
  const meeting = useNextMeeting();
  const locale = i18n.resolvedLanguage ?? i18n.language;

  // Recomputed on the clock's tick too, so items turn overdue and weeks roll over while the screen is open.
  const nowMs = now.getTime();
  const pending = useMemo(() => pendingActions(calls, nowMs), [calls, nowMs]);
  const stats = useMemo(() => weeklyStats(calls, nowMs), [calls, nowMs]);
  const recent = useMemo(() => recentCalls(calls), [calls]);

  const startFromMeeting = (event: CalendarEvent) => {
    navigate("/call", { state: { meetingContext: buildMeetingContext(event, user?.email) } });
  };
  const openLink = (url: string) => {
    openUrl(url).catch((failure: unknown) => console.error("[App] Could not open the meeting link:", failure));
  };

  const chat = renderChat?.({
    mode: "dashboard",
    title: t("chat.title"),
    placeholder: t("chat.placeholder"),
    emptyPrompt: t("chat.emptyPrompt"),
    suggestedQuestions: [t("chat.q1"), t("chat.q2"), t("chat.q3"), t("chat.q4"), t("chat.q5")],
  });

  return (
    <div className="mx-auto w-full max-w-5xl space-y-4 px-6 py-8">
      {isLoading ? (
        <HomeSkeleton />
      ) : (
        <>
          {error && (
            <div role="alert" className="flex items-start gap-2 rounded-xl border border-red-500/30 bg-red-500/10 px-4 py-3 text-sm text-red-700 dark:text-red-400">
              <AlertCircle className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />
              <span>{error.message}</span>
            </div>
          )}

          <Rise index={0}>
            <section className="hero-card rounded-2xl px-6 py-5">
              <h1 className="text-2xl font-semibold tracking-tight">{greeting(t, now.getHours(), user?.name)}</h1>
              <p className="mt-1.5 flex items-start gap-2 text-sm text-muted-foreground">
                <Sparkles className="mt-0.5 h-4 w-4 shrink-0 text-primary" aria-hidden />
                <span data-testid="briefing">{briefingLine(t, pending, stats)}</span>
              </p>
            </section>
          </Rise>

          <Rise index={1} className="grid grid-cols-12 gap-4">
            <div
              onClick={() => navigate("/call")}
              className="glass glass-border card-hover group col-span-5 flex cursor-pointer flex-col items-center justify-center gap-4 rounded-2xl p-6 text-center"
            >
              <div className="relative">
                <span aria-hidden className="absolute -inset-6 rounded-full bg-[radial-gradient(closest-side,hsl(var(--primary)/0.28),transparent)] transition-opacity group-hover:opacity-100 opacity-60" />
                {/* Its clicks, by mouse or keyboard, bubble to the tile, which navigates once. */}
                <RecordButton isRecording={false} label={t("hero.startRecording")} />
              </div>
              <div>
                <p className="text-lg font-semibold">{t("hero.startRecording")}</p>
                <p className="mt-1 inline-flex items-center gap-1.5 text-xs text-muted-foreground">
                  <Mic className="h-3.5 w-3.5" aria-hidden />
                  {t("hero.orPressR")}
                </p>
              </div>
            </div>
            <div className="col-span-7 flex min-w-0 flex-col gap-4">
              {meeting.pending ? (
                <MeetingCardPlaceholder />
              ) : (
                <MeetingCard event={meeting.event} onStartCall={startFromMeeting} onJoin={openLink} now={now} locale={locale} />
              )}
              <PendingActionsWidget
                actions={pending.slice(0, 5)}
                onComplete={(action) => void complete(action.callId, action.id)}
                onViewAll={() => navigate("/library")}
              />
            </div>
          </Rise>

          <Rise index={2}>
            <WeekCard stats={stats} tip={weeklyTip(t, pending, stats)} />
          </Rise>

          <Rise index={3}>
            {recent.length > 0 ? (
              <RecentCallsWidget
                items={recent}
                onOpenCall={(id) => navigate(`/call/${encodeURIComponent(id)}`)}
                onViewAll={() => navigate("/library")}
                formatRelative={(date) => formatRelativeTime(date, now)}
                defaultCollapsed
              />
            ) : (
              <section className="rounded-2xl border-2 border-dashed border-border px-6 py-8 text-center">
                <p className="font-semibold">{t("recentCalls.noCalls")}</p>
                <p className="mt-1 text-sm text-muted-foreground">{t("recentCalls.startRecording")}</p>
              </section>
            )}
          </Rise>

          <Rise index={4}>
            <p className="flex flex-wrap items-center justify-center gap-1 pb-2 text-xs text-muted-foreground">
              {fixedEnglish("Press")} <KeyCap>/</KeyCap> {fixedEnglish("for command palette ·")} <KeyCap>{fixedEnglish("R")}</KeyCap>{" "}
              {fixedEnglish("to start recording")}
            </p>
          </Rise>
        </>
      )}
      {chat}
    </div>
  );
}
