// Who a calendar event is with and for which company, read from its attendee list. The list is
// outside input: an address without "@" or without a domain is skipped, never trusted.
import type { MeetingContext } from "../api/ai";
import type { CalendarAttendee, CalendarEvent } from "../api/calendar";

/** First labels of mail domains that never name a company, in lower case. */
export const FREE_MAIL_DOMAINS: ReadonlySet<string> = new Set([
  "gmail", "outlook", "hotmail", "yahoo", "protonmail", "icloud", "aol", "zoho", "mail",
  "yandex", "gmx", "tutanota", "fastmail", "live", "msn", "me", "pm",
]);

// A prep brief request stays a reasonable size whatever the calendar holds.
export const MAX_CONTEXT_NAMES = 50;
export const MAX_CONTEXT_TITLE = 300;
export const MAX_CONTEXT_DESCRIPTION = 2000;

export interface EmailAddress {
  local: string;
  /** Lower case; mail domains are not case-sensitive. */
  domain: string;
}

/** Splits at the last "@"; none when either side is empty or the domain has no usable first label. */
export function parseEmail(address: unknown): EmailAddress | null {
  if (typeof address !== "string") return null;
  const text = address.trim();
  const at = text.lastIndexOf("@");
  if (at <= 0 || at === text.length - 1) return null;
  const domain = text.slice(at + 1).toLowerCase();
  if (!firstLabel(domain)) return null;
  return { local: text.slice(0, at), domain };
}

function firstLabel(domain: string): string {
  return domain.split(".")[0] ?? "";
}

/** "big-data-labs.io" gives "Big Data Labs". */
export function companyFromDomain(domain: string): string {
  return firstLabel(domain)
    .split("-")
    .filter(Boolean)
    .map((word) => word[0].toUpperCase() + word.slice(1))
    .join(" ");
}

function displayName(attendee: CalendarAttendee, email: EmailAddress | null): string {
  const name = typeof attendee.name === "string" ? attendee.name.trim() : "";
  return name || email?.local || "";
}

function declined(attendee: CalendarAttendee): boolean {
  return attendee.responseStatus === "declined";
}

function attendeesOf(event: CalendarEvent): CalendarAttendee[] {
  return Array.isArray(event.attendees) ? event.attendees.filter((a) => a && typeof a === "object") : [];
}

export interface ShownAttendees {
  /** The first shown attendee's name, or the part of the address before "@". */
  first: string;
  others: number;
  /** From the first shown attendee's address; none for free mail or an unusable address. */
  company?: string;
}

/** The attendees the meeting card lists: not the organizer, not declined, with a name or an address. */
export function shownAttendees(event: CalendarEvent): ShownAttendees | null {
  const shown = attendeesOf(event)
    .filter((attendee) => !attendee.isOrganizer && !declined(attendee))
    .map((attendee) => ({ attendee, email: parseEmail(attendee.email) }))
    .filter(({ attendee, email }) => displayName(attendee, email) !== "");
  if (shown.length === 0) return null;
  const { attendee, email } = shown[0];
  const label = email ? firstLabel(email.domain) : "";
  const company = label && !FREE_MAIL_DOMAINS.has(label) ? companyFromDomain(email!.domain) : undefined;
  return { first: displayName(attendee, email), others: shown.length - 1, company: company || undefined };
}

/** "Ana +2": the first shown attendee and how many more. */
export function attendeesLine(shown: ShownAttendees | null): string {
  if (!shown) return "";
  return shown.others > 0 ? `${shown.first} +${shown.others}` : shown.first;
}

/** The link the Join button opens: only an absolute http or https URL. */
export function joinableLink(link: unknown): string | null {
  if (typeof link !== "string" || !link.trim()) return null;
  try {
    const url = new URL(link.trim());
    return url.protocol === "http:" || url.protocol === "https:" ? url.href : null;
  } catch {
    return null;
  }
}

function clamp(text: string, max: number): string {
  return text.length > max ? `${text.slice(0, max - 1)}…` : text;
}

/**
 * The prep brief's view of a meeting. Every attendee with a usable address counts, except
 * `leaveOut` (the user's own address, so the user's domain does not name the other company);
 * declined attendees count for the company but are not named. On a tie of domain counts the
 * first seen wins. Free-mail domains are not skipped here.
 */
export function buildMeetingContext(event: CalendarEvent, leaveOut?: string | null): MeetingContext {
  const skip = typeof leaveOut === "string" ? leaveOut.trim().toLowerCase() : "";
  const people = attendeesOf(event)
    .map((attendee) => ({ attendee, email: parseEmail(attendee.email) }))
    .filter((entry): entry is { attendee: CalendarAttendee; email: EmailAddress } => entry.email !== null)
    .filter(({ attendee }) => !skip || attendee.email.trim().toLowerCase() !== skip);

  const attendeeNames = people
    .filter(({ attendee }) => !declined(attendee))
    .map(({ attendee, email }) => displayName(attendee, email))
    .slice(0, MAX_CONTEXT_NAMES);

  const counts = new Map<string, number>();
  for (const { email } of people) counts.set(email.domain, (counts.get(email.domain) ?? 0) + 1);
  let topDomain: string | null = null;
  for (const [domain, count] of counts) {
    if (topDomain === null || count > counts.get(topDomain)!) topDomain = domain;
  }

  const context: MeetingContext = {
    meetingTitle: clamp(typeof event.title === "string" ? event.title : "", MAX_CONTEXT_TITLE),
    attendeeNames,
  };
  const company = topDomain ? companyFromDomain(topDomain) : "";
  if (company) context.attendeeCompany = company;
  if (typeof event.description === "string" && event.description) {
    context.meetingDescription = clamp(event.description, MAX_CONTEXT_DESCRIPTION);
  }
  return context;
}
