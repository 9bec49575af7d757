// Browser sign-in: a name and e-mail form that creates or finds the account, issues a bearer
// token and hands it to the app through the zub://auth-callback deep link.
import { z } from "zod";
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { deepLinkPage, html, page } from "./html.js";
import { toUserRecord } from "../api/user-record.js";

const signInForm = z.object({
  name: z.string().trim().max(100, "Keep the name under 100 characters."),
  email: z.string().trim().max(254).email("Enter a valid e-mail address, like you@company.com."),
});

/**
 * The one-time state of the sign-in the app started. It is handed back untouched in the link so
 * the app can tell its own sign-in from a link some other page made; anything that does not look
 * like one is dropped rather than echoed.
 */
function signInState(value: string | undefined): string {
  return value !== undefined && /^[A-Za-z0-9_-]{16,128}$/.test(value) ? value : "";
}

export function desktopAuthRoutes(app: AppContext): Route[] {
  return [
    { method: "GET", path: "/desktop-auth", auth: false, handler: (ctx) => ({ html: signInPage({ name: "", email: "", state: signInState(ctx.query.state) }) }) },
    {
      method: "POST",
      path: "/desktop-auth",
      auth: false,
      ownPagesOnly: true,
      handler: async (ctx) => {
        const form = await ctx.form();
        const state = signInState(form.state);
        const parsed = signInForm.safeParse({ name: form.name ?? "", email: form.email ?? "" });
        if (!parsed.success) {
          const message = parsed.error.issues[0].message;
          return { status: 400, html: signInPage({ name: form.name ?? "", email: form.email ?? "", state }, message) };
        }
        const user = app.users.findOrCreate(parsed.data.email, parsed.data.name);
        const token = app.users.issueToken(user.id);
        const record = toUserRecord(user, app.settings.get(user.id));
        // The app decodes the user value twice (once as a query value, once more itself).
        const userParam = encodeURIComponent(encodeURIComponent(JSON.stringify(record)));
        const stateParam = state ? `&state=${state}` : "";
        const link = `zub://auth-callback?token=${encodeURIComponent(token)}&user=${userParam}${stateParam}`;
        return {
          html: deepLinkPage("You're signed in", `Signed in as ${record.email}. Zub is opening now.`, link),
          // The page carries a token: keep it out of caches and history stores.
          headers: { "Cache-Control": "no-store" },
        };
      },
    },
  ];
}

function signInPage(values: { name: string; email: string; state: string }, error?: string): string {
  return page(
    "Sign in",
    html`<h1>Sign in to Zub</h1>
<p>Enter your name and work e-mail. New e-mails get a new account.</p>
${error ? html`<div class="error" role="alert">${error}</div>` : ""}
<form method="post" action="/desktop-auth">
<input type="hidden" name="state" value="${values.state}">
<label for="name">Name</label><input id="name" name="name" autocomplete="name" value="${values.name}">
<label for="email">E-mail</label><input id="email" name="email" type="email" required autocomplete="email" value="${values.email}">
<button type="submit">Continue</button>
</form>
<p><small>By signing in, you agree to our <a href="/terms">Terms</a> and <a href="/privacy">Privacy Policy</a>.</small></p>`,
  );
}
