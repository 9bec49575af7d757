// The calendar provider's consent page: allowing connects the calendar and returns to the app
// with zub://calendar-connected, refusing returns with zub://calendar-error.
import { z } from "zod";
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import type { CalendarProvider } from "../domain/calendar.js";
import { deepLinkPage, html, page } from "./html.js";

export const CONSENT_PATH = "/calendar/consent";

const PROVIDER_LABELS: Record<CalendarProvider, string> = { google: "Google Calendar", microsoft: "Microsoft Calendar" };
const accountEmail = z.string().trim().max(254).email();

export function calendarConsentRoutes(app: AppContext): Route[] {
  return [
    {
      method: "GET",
      path: CONSENT_PATH,
      auth: false,
      handler: (ctx) => {
        const state = ctx.query.state ?? "";
        const consent = app.calendar.peekConsent(state);
        if (!consent) return expired();
        const user = app.users.byId(consent.userId);
        return { html: consentPage(state, consent.provider, user?.email ?? "") };
      },
    },
    {
      method: "POST",
      path: CONSENT_PATH,
      auth: false,
      ownPagesOnly: true,
      handler: async (ctx) => {
        const form = await ctx.form();
        const state = form.state ?? "";
        const consent = app.calendar.peekConsent(state);
        if (!consent) return expired();
        if (form.decision !== "allow") {
          app.calendar.finishConsent(state);
          return {
            html: deepLinkPage("Access denied", "Zub did not get access to your calendar.", "zub://calendar-error?error=access_denied"),
          };
        }
        const email = accountEmail.safeParse(form.email ?? "");
        if (!email.success) {
          return {
            status: 400,
            html: consentPage(state, consent.provider, form.email ?? "", "Enter the e-mail address of the calendar account."),
          };
        }
        app.calendar.finishConsent(state);
        app.calendar.connect(consent.userId, consent.provider, email.data);
        const link = `zub://calendar-connected?provider=${encodeURIComponent(consent.provider)}&email=${encodeURIComponent(email.data)}`;
        return { html: deepLinkPage("Calendar connected", `${PROVIDER_LABELS[consent.provider]} is connected to Zub.`, link) };
      },
    },
  ];
}

function expired() {
  return {
    status: 400,
    html: page(
      "Link expired",
      html`<h1>This link has expired</h1><p>Go back to Zub and press Connect again to get a fresh link.</p>`,
    ),
  };
}

function consentPage(state: string, provider: CalendarProvider, email: string, error?: string): string {
  const label = PROVIDER_LABELS[provider];
  return page(
    label,
    html`<h1>Connect ${label}</h1>
<p>Zub asks for <strong>read-only</strong> access to your calendar to show upcoming meetings and prepare briefs. It never changes your calendar.</p>
${error ? html`<div class="error" role="alert">${error}</div>` : ""}
<form method="post" action="${CONSENT_PATH}">
<input type="hidden" name="state" value="${state}">
<label for="email">Calendar account</label><input id="email" name="email" type="email" value="${email}">
<button type="submit" name="decision" value="allow">Allow</button>
<button type="submit" name="decision" value="deny" class="secondary">Deny</button>
</form>`,
  );
}
