// What the user does in the browser the app opened: load the service's sign-in page, fill in
// its form, submit it, and follow the page's hand-over to the zub:// link.

export interface Account {
  name: string;
  email: string;
}

// The zub://auth-callback link the sign-in page at `signInUrl` ends in for this account.
export async function signInInBrowser(signInUrl: string, account: Account): Promise<string> {
  const formPage = await fetchPage(signInUrl);
  const form = formPage.html.match(/<form\b[^>]*\baction="([^"]*)"[^>]*>([\s\S]*?)<\/form>/i);
  if (!form) throw new Error(`The sign-in page has no form:\n${formPage.html.slice(0, 500)}`);
  const fields = new URLSearchParams();
  for (const [input, name] of form[2].matchAll(/<input\b[^>]*\bname="([^"]*)"[^>]*>/gi)) {
    // Fields the user does not type in (the app's one-time state) go back as the page set them.
    const given = decodeEntities(/\bvalue="([^"]*)"/i.exec(input)?.[1] ?? "");
    const value = name === "email" ? account.email : name === "name" ? account.name : given;
    fields.set(name, value);
  }
  const target = new URL(decodeEntities(form[1]), formPage.url);
  const answer = await fetchPage(target.href, { method: "POST", body: fields });
  // The page moves on by itself (meta refresh) and also offers the link as a button.
  const link =
    answer.html.match(/<meta\s+http-equiv="refresh"\s+content="\d+;\s*url=([^"]+)"/i)?.[1] ??
    answer.html.match(/<a\b[^>]*\bhref="(zub:[^"]+)"/i)?.[1];
  if (!link) throw new Error(`Signing in led to a page without a zub:// link (${answer.status}):\n${answer.html.slice(0, 800)}`);
  return decodeEntities(link);
}

async function fetchPage(url: string, init?: RequestInit): Promise<{ url: string; status: number; html: string }> {
  const response = await fetch(url, { redirect: "follow", ...init });
  const html = await response.text();
  if (!response.ok) throw new Error(`${init?.method ?? "GET"} ${url} answered ${response.status}:\n${html.slice(0, 500)}`);
  return { url: response.url, status: response.status, html };
}

function decodeEntities(text: string): string {
  return text.replace(/&(#\d+|#x[\da-f]+|amp|lt|gt|quot|apos);/gi, (entity, name: string) => {
    const named: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };
    if (name[0] !== "#") return named[name.toLowerCase()] ?? entity;
    return String.fromCodePoint(name[1].toLowerCase() === "x" ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10));
  });
}
