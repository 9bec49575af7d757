import { z } from "zod";
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { badRequest } from "../http/http-error.js";
import { validate } from "../http/validate.js";
import { queryInt } from "./schemas.js";
import { CALENDAR_PROVIDERS, type CalendarProvider } from "../domain/calendar.js";
import { CONSENT_PATH } from "../pages/calendar-consent.js";
import { generateEvents } from "../rules/calendar-events.js";

const connectRequest = z.object({ provider: z.enum(CALENDAR_PROVIDERS) });

export function calendarRoutes(app: AppContext): Route[] {
  return [
    {
      method: "POST",
      path: "/api/calendar/connect",
      auth: true,
      handler: async (ctx) => {
        const { provider } = validate(connectRequest, await ctx.body());
        const state = app.calendar.startConsent(ctx.user!.id, provider);
        return { json: { authUrl: `${ctx.origin}${CONSENT_PATH}?state=${encodeURIComponent(state)}` } };
      },
    },
    {
      method: "GET",
      path: "/api/calendar/status",
      auth: true,
      handler: (ctx) => ({ json: { connections: app.calendar.connections(ctx.user!.id) } }),
    },
    {
      method: "GET",
      path: "/api/calendar/events",
      auth: true,
      handler: (ctx) => {
        const days = queryInt(ctx.query.days, "days", { min: 1, max: 60, fallback: 7 });
        const limit = queryInt(ctx.query.limit, "limit", { min: 1, max: 100, fallback: 20 });
        const connections = app.calendar.connections(ctx.user!.id);
        const warnings = connections.length === 0 ? ["No calendar is connected. Connect one in Settings › Integrations."] : [];
        const events = generateEvents({ userId: ctx.user!.id, connections, now: Date.now(), days }).slice(0, limit);
        return { json: { events, warnings } };
      },
    },
    {
      method: "DELETE",
      path: "/api/calendar/disconnect",
      auth: true,
      handler: (ctx) => {
        const provider = ctx.query.provider ?? "";
        if (!(CALENDAR_PROVIDERS as readonly string[]).includes(provider)) {
          throw badRequest(`Invalid provider: use one of ${CALENDAR_PROVIDERS.join(", ")}`);
        }
        // Idempotent: a provider that is not (or no longer) connected ends in the state asked
        // for, and the app then refreshes its calendar status rather than keeping a stale row.
        // The answer stays a JSON body: the app's client parses every 2xx body.
        app.calendar.disconnect(ctx.user!.id, provider as CalendarProvider);
        return { json: { success: true } };
      },
    },
  ];
}
