// When a meeting is, as the meeting card says it: "in 12 min", "Started 2h ago", "tomorrow" …
// These texts are English in both UI languages; only the date uses the UI's locale.

const MINUTE = 60_000;
const SOON_MS = 30 * MINUTE;

/** Whole minutes from now to the start, rounded down: 30 s after the start is −1. */
export function minutesUntil(start: Date, now: Date): number {
  return Math.floor((start.getTime() - now.getTime()) / MINUTE);
}

export function meetingTimeText(start: Date, now: Date, locale?: string): string {
  const m = minutesUntil(start, now);
  // Hours are m ÷ 60 rounded down before the sign is dropped: 61 minutes after the start reads 2h.
  if (m < -60) return `Started ${Math.abs(Math.floor(m / 60))}h ago`;
  if (m < -5) return `Started ${Math.abs(m)} min ago`;
  if (m < 0) return "Starting now";
  if (m < 60) return `in ${m} min`;
  const h = Math.floor(m / 60);
  if (h < 24) return `in ${h}h`;
  if (h < 48) return "tomorrow";
  return start.toLocaleDateString(locale, { weekday: "short", month: "short", day: "numeric" });
}

/** Less than 30 minutes away, or already started. */
export function isSoon(start: Date, now: Date): boolean {
  return start.getTime() - now.getTime() < SOON_MS;
}

export function clockTime(date: Date, locale?: string): string {
  return date.toLocaleTimeString(locale, { hour: "numeric", minute: "2-digit" });
}

export interface MeetingTimes {
  start: Date;
  /** Never before the start: an end that is missing or earlier reads as the start. */
  end: Date;
}

/** The event's times, or none when its start cannot be read. */
export function meetingTimes(event: { startTime?: unknown; endTime?: unknown }): MeetingTimes | null {
  const start = typeof event.startTime === "string" ? new Date(event.startTime) : null;
  if (!start || Number.isNaN(start.getTime())) return null;
  const end = typeof event.endTime === "string" ? new Date(event.endTime) : null;
  return { start, end: end && !Number.isNaN(end.getTime()) && end >= start ? end : start };
}
