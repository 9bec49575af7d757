import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { toUserRecord } from "./user-record.js";
import { bearerToken } from "../http/bearer-token.js";

export function authRoutes(app: AppContext): Route[] {
  return [
    {
      method: "POST",
      path: "/api/auth/validate",
      auth: true,
      handler: (ctx) => ({ json: toUserRecord(ctx.user!, app.settings.get(ctx.user!.id)) }),
    },
    {
      // Sign-out: the token stops working here too, so a copy left anywhere signs nobody in.
      method: "POST",
      path: "/api/auth/sign-out",
      auth: true,
      handler: (ctx) => {
        app.users.revokeToken(bearerToken(ctx.req)!);
        return { json: { success: true } };
      },
    },
  ];
}
