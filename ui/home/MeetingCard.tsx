import { Building2, CalendarCheck, CalendarClock, ExternalLink, Play, Users } from "lucide-react";
import type { CalendarEvent } from "../api/calendar";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { homeText } from "./home-texts";
import { attendeesLine, joinableLink, shownAttendees } from "./meeting-people";
import { clockTime, isSoon, meetingTimes, meetingTimeText } from "./meeting-time";

export interface MeetingCardProps {
  event: CalendarEvent | null;
  onStartCall: (event: CalendarEvent) => void;
  onJoin: (url: string) => void;
  /** The screen's clock; the card is drawn again on each of its ticks. */
  now: Date;
  locale?: string;
}

/**
 * The height a meeting card takes at least, in every state. While the calendar answers, the slot
 * is held at this height so the widgets below (and the record tile beside it) do not move under
 * the pointer when the meeting arrives.
 */
const CARD_HEIGHT = "min-h-[9.5rem]";

export function MeetingCardPlaceholder() {
  const language = useUiLanguage();
  return (
    <section
      aria-label={homeText(language, "nextMeeting")}
      aria-busy="true"
      className={`${CARD_HEIGHT} glass glass-border animate-pulse rounded-2xl bg-muted/40`}
    />
  );
}

// The card's texts are English in every UI language; its accessible name is its own and follows the language.
export function MeetingCard({ event, onStartCall, onJoin, now, locale }: MeetingCardProps) {
  const language = useUiLanguage();
  const times = event ? meetingTimes(event) : null;
  if (!event || !times) {
    return (
      <section aria-label={homeText(language, "nextMeeting")} className={`${CARD_HEIGHT} glass glass-border flex items-center gap-3 rounded-2xl p-4`}>
        <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-muted text-muted-foreground">
          <CalendarCheck className="h-5 w-5" aria-hidden />
        </span>
        <div className="min-w-0">
          <p className="text-sm font-medium">{fixedEnglish("No upcoming calls")}</p>
          <p className="text-xs text-muted-foreground">{fixedEnglish("Your schedule is clear")}</p>
        </div>
      </section>
    );
  }

  const soon = isSoon(times.start, now);
  const timeText = meetingTimeText(times.start, now, locale);
  const attendees = shownAttendees(event);
  const join = joinableLink(event.meetingLink);
  const provider = event.provider === "google" ? "Google Calendar" : "Outlook";
  const hours =
    times.end.getTime() > times.start.getTime()
      ? `${clockTime(times.start, locale)} – ${clockTime(times.end, locale)}`
      : clockTime(times.start, locale);
  const title = typeof event.title === "string" ? event.title : "";
  const description = typeof event.description === "string" ? event.description.trim() : "";

  return (
    <section
      aria-label={homeText(language, "nextMeeting")}
      data-soon={soon || undefined}
      className={`${CARD_HEIGHT} relative rounded-2xl border p-4 transition-colors ${
        soon ? "border-primary/50 bg-primary/8 shadow-[0_8px_30px_-12px_hsl(var(--primary)/0.45)]" : "glass glass-border"
      }`}
    >
      {soon && (
        <span className="absolute right-3 top-3 rounded-full bg-primary px-2 py-0.5 text-[11px] font-semibold text-primary-foreground">
          {timeText}
        </span>
      )}
      <div className="flex items-center gap-2 pr-24 text-xs text-muted-foreground">
        <CalendarClock className={`h-3.5 w-3.5 ${soon ? "text-primary" : ""}`} aria-hidden />
        <span className="rounded-md bg-muted px-1.5 py-0.5 font-medium">{provider}</span>
        {!soon && <span>{timeText}</span>}
      </div>
      <h3 className="mt-2 truncate text-base font-semibold" title={title}>
        {title}
      </h3>
      <p className="mt-0.5 flex flex-wrap items-center gap-x-3 gap-y-1 text-xs text-muted-foreground">
        <span>{hours}</span>
        {attendees?.company && (
          <span className="inline-flex items-center gap-1">
            <Building2 className="h-3 w-3" aria-hidden />
            {attendees.company}
          </span>
        )}
      </p>
      {attendees && (
        <p className="mt-1 flex min-w-0 items-center gap-1 text-xs text-muted-foreground">
          <Users className="h-3 w-3 shrink-0" aria-hidden />
          <span className="truncate">{attendeesLine(attendees)}</span>
        </p>
      )}
      {description && <p className="mt-2 line-clamp-2 break-words text-xs text-foreground/70">{description}</p>}
      <div className="mt-3 flex items-center justify-end gap-2">
        {join && (
          <button
            type="button"
            onClick={() => onJoin(join)}
            className="inline-flex items-center gap-1.5 rounded-lg border border-border px-3 py-1.5 text-xs font-medium transition hover:bg-muted"
          >
            <ExternalLink className="h-3.5 w-3.5" aria-hidden />
            {fixedEnglish("Join")}
          </button>
        )}
        <button
          type="button"
          onClick={() => onStartCall(event)}
          className="inline-flex items-center gap-1.5 rounded-lg bg-primary px-3 py-1.5 text-xs font-semibold text-primary-foreground shadow-sm transition hover:brightness-105"
        >
          <Play className="h-3.5 w-3.5" aria-hidden />
          {fixedEnglish("Start Call")}
        </button>
      </div>
    </section>
  );
}
