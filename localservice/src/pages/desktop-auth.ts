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

export function desktopAuthRoutes(app: AppContext): Route[] {
  return [
    { method: "GET", path: "/desktop-auth", auth: false, handler: () => ({ html: signInPage({ name: "", email: "" }) }) },
    {
      method: "POST",
      path: "/desktop-auth",
      auth: false,
      ownPagesOnly: true,
      handler: async (ctx) => {
        const form = await ctx.form();
        const parsed = signInForm.safeParse({ name: form.name ?? "", email: form.email ?? "" });
        if (!parsed.success) {
          const message = parsed.error.issues[0].message;
          return { status: 400, html: signInPage({ name: form.name ?? "", email: form.email ?? "" }, message) };
        }
        const user = app.users.findOrCreate(parsed.data.email, parsed.data.name);
        const token = app.users.issueToken(user.id);
        const record = toUserRecord(user, app.settings.get(user.id));
        // The app decodes the user value twice (once as a query value, once more itself).
        const userParam = encodeURIComponent(encodeURIComponent(JSON.stringify(record)));
        const link = `zub://auth-callback?token=${encodeURIComponent(token)}&user=${userParam}`;
        return {
          html: deepLinkPage("You're signed in", `Signed in as ${record.email}. Zub is opening now.`, link),
          // The page carries a token: keep it out of caches and history stores.
          headers: { "Cache-Control": "no-store" },
        };
      },
    },
  ];
}

function signInPage(values: { name: string; email: string }, error?: string): string {
  return page(
    "Sign in",
    html`<h1>Sign in to Zub</h1>
<p>Enter your name and work e-mail. New e-mails get a new account.</p>
${error ? html`<div class="error" role="alert">${error}</div>` : ""}
<form method="post" action="/desktop-auth">
<label for="name">Name</label><input id="name" name="name" autocomplete="name" value="${values.name}">
<label for="email">E-mail</label><input id="email" name="email" type="email" required autocomplete="email" value="${values.email}">
<button type="submit">Continue</button>
</form>
<p><small>By signing in, you agree to our <a href="/terms">Terms</a> and <a href="/privacy">Privacy Policy</a>.</small></p>`,
  );
}
