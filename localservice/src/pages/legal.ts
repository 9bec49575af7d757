// The terms and privacy pages the app links to.
import type { Route } from "../http/router.js";
import { html, page } from "./html.js";

export function legalRoutes(): Route[] {
  return [
    {
      method: "GET",
      path: "/terms",
      auth: false,
      handler: () => ({
        html: page(
          "Terms of Service",
          html`<h1>Terms of Service</h1>
<p>Zub helps you run and review sales calls. You are responsible for telling the people on a call that it is transcribed, as the law where you and they are requires.</p>
<p>Transcripts, summaries and coaching are produced automatically and can be wrong; check them before you rely on them.</p>
<p>You keep ownership of your calls and notes. You can delete a call at any time from the call library.</p>`,
        ),
      }),
    },
    {
      method: "GET",
      path: "/privacy",
      auth: false,
      handler: () => ({
        html: page(
          "Privacy Policy",
          html`<h1>Privacy Policy</h1>
<p>Zub stores your account (name and e-mail), your settings, your saved calls and your practice sessions so that you can see them again.</p>
<p>Calendar access is read-only and used only to show upcoming meetings and prepare briefs. You can disconnect a calendar in Settings.</p>
<p>Audio is used only to produce the live transcript; it is not stored.</p>`,
        ),
      }),
    },
  ];
}
