import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { toUserRecord } from "./user-record.js";

export function authRoutes(app: AppContext): Route[] {
  return [
    {
      method: "POST",
      path: "/api/auth/validate",
      auth: true,
      handler: (ctx) => ({ json: toUserRecord(ctx.user!, app.settings.get(ctx.user!.id)) }),
    },
  ];
}
