// Stands in for a web calendar's event-creation page, which the call detail screen opens with
// the follow-up meeting in its query (text, dates, details).
import type { Route } from "../http/router.js";
import { html, page } from "./html.js";

// The app appends the calendar's own path to its configured base, which points here.
const PATHS = ["/calendar/r/eventedit", "/calendar/render/calendar/r/eventedit"];

export function calendarEventRoutes(): Route[] {
  return PATHS.map((path) => ({
    method: "GET",
    path,
    auth: false,
    handler: (ctx) => {
      const [start, end] = (ctx.query.dates ?? "").split("/").map(readBasicTime);
      return {
        html: page(
          "New event",
          html`<h1>New event</h1>
<p><strong id="event-title">${ctx.query.text ?? "Untitled event"}</strong></p>
<p id="event-time">${start && end ? `${start.toUTCString()} – ${end.toUTCString()}` : "No time given"}</p>
<pre id="event-details" style="white-space:pre-wrap">${ctx.query.details ?? ""}</pre>
<p>This is the local stand-in for the calendar; nothing is saved.</p>`,
        ),
      };
    },
  }));
}

/** Reads 20250107T143000Z, the basic ISO 8601 form calendar links use. */
export function readBasicTime(text: string | undefined): Date | undefined {
  const m = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})Z$/.exec(text ?? "");
  if (!m) return undefined;
  return new Date(Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +m[6]));
}
