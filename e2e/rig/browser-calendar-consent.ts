// What the user does on a calendar provider's consent page the app opened: fill in the calendar
// account, press Allow or Deny, and follow the page's hand-over to the zub:// link.

export async function answerCalendarConsent(consentUrl: string, decision: "allow" | "deny", email: string): Promise<string> {
  const consent = await fetch(consentUrl);
  const page = await consent.text();
  if (!consent.ok) throw new Error(`GET ${consentUrl} answered ${consent.status}:\n${page.slice(0, 500)}`);
  const form = page.match(/<form\b[^>]*\baction="([^"]*)"[^>]*>([\s\S]*?)<\/form>/i);
  if (!form) throw new Error(`The consent page has no form:\n${page.slice(0, 500)}`);
  const fields = new URLSearchParams();
  for (const [input] of form[2].matchAll(/<input\b[^>]*>/gi)) {
    const name = input.match(/\bname="([^"]*)"/i)?.[1];
    if (!name) continue;
    fields.set(name, name === "email" ? email : decodeEntities(input.match(/\bvalue="([^"]*)"/i)?.[1] ?? ""));
  }
  fields.set("decision", decision);
  const answer = await fetch(new URL(decodeEntities(form[1]), consent.url), { method: "POST", body: fields });
  const html = await answer.text();
  const link = html.match(/<a\b[^>]*\bhref="(zub:[^"]+)"/i)?.[1];
  if (!link) throw new Error(`The consent led to a page without a zub:// link (${answer.status}):\n${html.slice(0, 800)}`);
  return decodeEntities(link);
}

function decodeEntities(text: string): string {
  return text.replace(/&(#\d+|#x[\da-f]+|amp|lt|gt|quot|apos);/gi, (entity, name: string) => {
    const named: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };
    if (name[0] !== "#") return named[name.toLowerCase()] ?? entity;
    return String.fromCodePoint(name[1].toLowerCase() === "x" ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10));
  });
}
