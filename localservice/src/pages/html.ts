// Building blocks of the browser pages. Every value that reaches the HTML goes through escapeHtml.

export function escapeHtml(value: unknown): string {
  return String(value)
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;")
    .replace(/'/g, "&#39;");
}

/** Marks text that is already safe HTML (built from escaped parts). */
export interface SafeHtml {
  readonly html: string;
}

export function html(strings: TemplateStringsArray, ...values: unknown[]): SafeHtml {
  let out = strings[0];
  values.forEach((value, i) => {
    out += render(value) + strings[i + 1];
  });
  return { html: out };
}

function render(value: unknown): string {
  if (Array.isArray(value)) return value.map(render).join("");
  if (value && typeof value === "object" && "html" in value) return (value as SafeHtml).html;
  if (value === undefined || value === null || value === false) return "";
  return escapeHtml(value);
}

const STYLE = `
body{font-family:system-ui,-apple-system,sans-serif;background:#f6f7f9;color:#111827;margin:0;display:flex;min-height:100vh;align-items:center;justify-content:center}
main{background:#fff;border-radius:16px;box-shadow:0 10px 30px rgba(0,0,0,.08);padding:32px;max-width:440px;width:100%}
.logo{width:44px;height:44px;border-radius:12px;background:#22c55e;color:#fff;font-weight:700;font-size:24px;display:flex;align-items:center;justify-content:center;margin-bottom:16px}
h1{font-size:22px;margin:0 0 8px}p{line-height:1.5;color:#374151}
label{display:block;font-weight:600;margin:16px 0 6px}
input{box-sizing:border-box;width:100%;padding:10px 12px;border:1px solid #d1d5db;border-radius:8px;font-size:15px}
button,.button{display:inline-block;margin-top:20px;padding:10px 18px;border-radius:8px;border:0;background:#22c55e;color:#fff;font-size:15px;font-weight:600;text-decoration:none;cursor:pointer}
.secondary{background:#e5e7eb;color:#111827;margin-left:8px}
.error{background:#fee2e2;color:#991b1b;padding:10px 12px;border-radius:8px;margin-top:12px}
`;

export function page(title: string, body: SafeHtml, options: { refreshTo?: string } = {}): string {
  return html`<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
${options.refreshTo ? html`<meta http-equiv="refresh" content="${"0;url=" + options.refreshTo}">` : ""}
<title>${title} · Zub</title><style>${{ html: STYLE }}</style></head>
<body><main><div class="logo">Z</div>${body}</main></body></html>`.html;
}

/**
 * The last step of a browser flow: the browser is sent on to a zub:// link that opens the app.
 * The link is not printed: it can carry a sign-in token, which has no business on screen.
 */
export function deepLinkPage(title: string, message: string, deepLink: string): string {
  return page(
    title,
    html`<h1>${title}</h1><p>${message}</p>
<p>If Zub does not open by itself, press the button.</p>
<a class="button" id="deep-link" href="${deepLink}">Open Zub</a>`,
    { refreshTo: deepLink },
  );
}
