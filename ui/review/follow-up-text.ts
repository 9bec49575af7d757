// The follow-up material the call page produces on the client: the share text, the follow-up
// e-mail draft and the calendar link. Plain text only; the texts come in, so each is pure.
import type { CallRecord } from "../api/calls";
import { formatDuration } from "../common/format-duration";
import { startedAtOf } from "./call-list";

export interface ShareTexts {
  untitled: string;
  summaryLabel: string;
  actionItemsLabel: string;
}

export interface EmailTexts {
  /** The subject line for a call title. */
  subject(title: string): string;
  greeting: string;
  body: string;
  nextSteps: string;
  closing: string;
}

const NO_DATE = "—";

function items(call: CallRecord) {
  return Array.isArray(call.actionItems) ? call.actionItems : [];
}

/** `customOutput` when the call was analysed for a custom role, else the overview. */
export function summaryText(call: CallRecord): string {
  return call.summary?.customOutput || call.summary?.overview || "";
}

export function shareText(call: CallRecord, texts: ShareTexts, language: string): string {
  const started = startedAtOf(call);
  const date = started
    ? started.toLocaleDateString(language, { weekday: "long", month: "short", day: "numeric" })
    : NO_DATE;
  const overview = call.summary?.overview;
  const all = items(call);
  return (
    `📞 ${call.title || texts.untitled}\n` +
    `📅 ${date}\n` +
    `⏱️ ${formatDuration(call.duration ?? 0)}\n` +
    "\n" +
    (overview ? `${texts.summaryLabel}\n${overview}\n` : "") +
    "\n" +
    (all.length > 0 ? `${texts.actionItemsLabel}\n${all.map((item) => `• ${item.content}`).join("\n")}` : "")
  );
}

export function emailDraft(call: CallRecord, texts: EmailTexts): string {
  const written = call.summary?.followUpEmail;
  if (written) return written;
  const summary = summaryText(call);
  const open = items(call).filter((item) => !item.completed);
  return [
    `Subject: ${texts.subject(call.title || "our call")}`,
    "",
    texts.greeting,
    "",
    texts.body,
    summary ? `\n${summary}` : "",
    open.length > 0 ? `\n${texts.nextSteps}\n${open.map((item) => `• ${item.content}`).join("\n")}` : "",
    "",
    texts.closing,
  ].join("\n");
}

export const CALENDAR_PATH = "/calendar/r/eventedit";
/** The longest link the desktop host opens; the calendar link is built to fit it once encoded. */
export const CALENDAR_URL_LIMIT = 8192;
/** The share of the link a title may take, so the details always keep room. */
const CALENDAR_TITLE_BUDGET = 1024;

const two = (value: number) => String(value).padStart(2, "0");

/** An instant in UTC, ISO 8601 basic form without fraction: 20250107T143000Z. */
export function basicUtc(date: Date): string {
  return (
    `${date.getUTCFullYear()}${two(date.getUTCMonth() + 1)}${two(date.getUTCDate())}` +
    `T${two(date.getUTCHours())}${two(date.getUTCMinutes())}${two(date.getUTCSeconds())}Z`
  );
}

/** The first `limit` code points, never half of a surrogate pair; stray halves become U+FFFD. */
export function cutCodePoints(text: string, limit: number): string {
  let out = "";
  let count = 0;
  for (const point of text) {
    if (count === limit) break;
    const code = point.codePointAt(0)!;
    out += code >= 0xd800 && code <= 0xdfff ? "\uFFFD" : point;
    count++;
  }
  return out;
}

/** The event's details in full: the summary and the action items. */
export function calendarDetails(call: CallRecord): string {
  const summary = summaryText(call);
  const all = items(call);
  const parts = [
    summary ? `Summary: ${summary}` : "",
    all.length > 0 ? `Action items:\n${all.map((item) => `• ${item.content}`).join("\n")}` : "",
  ].filter((part) => part !== "");
  return cutCodePoints(parts.join("\n\n"), Infinity);
}

/**
 * The longest start of `text`, cut between code points, whose percent-encoding takes at most
 * `budget` characters. Encoded sizes differ by script (a Latin letter takes 1, Cyrillic 6, CJK
 * 9, an emoji 12), so the cut is found on the encoded length, never on the code-point count.
 */
export function fitEncoded(text: string, budget: number): string {
  const points = Array.from(cutCodePoints(text, Infinity));
  const encodedLength = (count: number) => encodeURIComponent(points.slice(0, count).join("")).length;
  if (encodedLength(points.length) <= budget) return points.join("");
  let fits = 0;
  let tooLong = points.length;
  while (tooLong - fits > 1) {
    const middle = Math.floor((fits + tooLong) / 2);
    if (encodedLength(middle) <= budget) fits = middle;
    else tooLong = middle;
  }
  return points.slice(0, fits).join("");
}

/** The calendar's event page pre-filled for a follow-up a week after the call (or after now). */
export function calendarUrl(call: CallRecord, calendarBase: string, now: Date): string {
  const started = startedAtOf(call);
  const from = started && started.getTime() > now.getTime() ? started : now;
  const start = new Date(from.getTime());
  start.setDate(start.getDate() + 7);
  const end = new Date(start.getTime() + 30 * 60 * 1000);
  const text = fitEncoded(`Follow up: ${call.title || "call"}`, CALENDAR_TITLE_BUDGET);
  const link =
    `${calendarBase.replace(/\/+$/, "")}${CALENDAR_PATH}` +
    `?text=${encodeURIComponent(text)}` +
    `&dates=${basicUtc(start)}/${basicUtc(end)}` +
    "&details=";
  // The details are cut to what is left, so the link always opens: better the start of a long
  // summary in the event than no event at all.
  return link + encodeURIComponent(fitEncoded(calendarDetails(call), Math.max(0, CALENDAR_URL_LIMIT - link.length)));
}
