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
export const CALENDAR_DETAILS_LIMIT = 1500;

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

export function calendarDetails(call: CallRecord): string {
  const summary = summaryText(call);
  const all = items(call);
  const parts = [
    summary ? `Summary: ${summary}` : "",
    all.length > 0 ? `Action items:\n${all.map((item) => `• ${item.content}`).join("\n")}` : "",
  ].filter((part) => part !== "");
  return cutCodePoints(parts.join("\n\n"), CALENDAR_DETAILS_LIMIT);
}

/** The calendar's event page pre-filled for a follow-up a week after the call (or after now). */
export function calendarUrl(call: CallRecord, calendarBase: string, now: Date): string {
  const started = startedAtOf(call);
  const from = started && started.getTime() > now.getTime() ? started : now;
  const start = new Date(from.getTime());
  start.setDate(start.getDate() + 7);
  const end = new Date(start.getTime() + 30 * 60 * 1000);
  const text = cutCodePoints(`Follow up: ${call.title || "call"}`, Infinity);
  return (
    `${calendarBase.replace(/\/+$/, "")}${CALENDAR_PATH}` +
    `?text=${encodeURIComponent(text)}` +
    `&dates=${basicUtc(start)}/${basicUtc(end)}` +
    `&details=${encodeURIComponent(calendarDetails(call))}`
  );
}
