import type { CallRecord } from "../api/calls";
import type { ActionItem } from "../api/call-types";
import {
  CALENDAR_URL_LIMIT,
  calendarUrl,
  cutCodePoints,
  emailDraft,
  fitEncoded,
  shareText,
  type EmailTexts,
  type ShareTexts,
} from "./follow-up-text";

const SHARE: ShareTexts = { untitled: "Untitled Call", summaryLabel: "📝 Summary:", actionItemsLabel: "✅ Action Items:" };
const EMAIL: EmailTexts = {
  subject: (title) => `Follow up — ${title}`,
  greeting: "Hi,",
  body: "Thanks for taking the time to connect. I wanted to follow up on our conversation.",
  nextSteps: "Next steps:",
  closing: "Looking forward to hearing from you.",
};
const action = (content: string, completed: boolean): ActionItem => ({ id: content, content, completed, source: "manual", createdAt: 0 });

const call: CallRecord = {
  id: "c1",
  title: "Acme discovery",
  startedAt: "2026-03-10T15:30:00Z",
  duration: 3725,
  summary: { overview: "Budget approved for Q2." },
  actionItems: [action("Send proposal", false), action("Book demo", true)],
};

let zone: string | undefined;
beforeAll(() => {
  zone = process.env.TZ;
  process.env.TZ = "Europe/Madrid";
});
afterAll(() => {
  process.env.TZ = zone;
});

describe("share text", () => {
  it.each<[string, CallRecord, string, string]>([
    [
      "a full call, every item",
      call,
      "en",
      "📞 Acme discovery\n📅 Tuesday, Mar 10\n⏱️ 1:02:05\n\n📝 Summary:\nBudget approved for Q2.\n\n✅ Action Items:\n• Send proposal\n• Book demo",
    ],
    ["in Spanish", { ...call, summary: null, actionItems: [] }, "es", "📞 Acme discovery\n📅 martes, 10 mar\n⏱️ 1:02:05\n\n\n"],
    ["nothing known", { id: "x", startedAt: "garbage" }, "en", "📞 Untitled Call\n📅 —\n⏱️ 0:00\n\n\n"],
  ])("%s", (_name, record, language, expected) => {
    expect(shareText(record, SHARE, language)).toBe(expected);
  });
});

describe("follow-up e-mail draft", () => {
  it.each<[string, CallRecord, string]>([
    [
      "open items only, custom output before overview",
      { ...call, summary: { overview: "Overview", customOutput: "Custom notes" } },
      "Subject: Follow up — Acme discovery\n\nHi,\n\nThanks for taking the time to connect. I wanted to follow up on our conversation.\n\nCustom notes\n\nNext steps:\n• Send proposal\n\nLooking forward to hearing from you.",
    ],
    [
      "no title, summary or open items",
      { id: "x", actionItems: [action("Done", true)] },
      "Subject: Follow up — our call\n\nHi,\n\nThanks for taking the time to connect. I wanted to follow up on our conversation.\n\n\n\nLooking forward to hearing from you.",
    ],
    ["the server's own e-mail wins", { ...call, summary: { followUpEmail: "Dear Jordan" } }, "Dear Jordan"],
  ])("%s", (_name, record, expected) => {
    expect(emailDraft(record, EMAIL)).toBe(expected);
  });
});

describe("calendar link", () => {
  const base = "https://calendar.example/calendar/render";

  it("schedules a week after the call when the call lies ahead, in local calendar days", () => {
    // Madrid moves its clocks on 29 March: a week after 25 March 10:00 is still 10:00 local.
    const url = calendarUrl({ ...call, startedAt: "2026-03-25T09:00:00Z" }, base, new Date("2026-03-20T00:00:00Z"));
    expect(url).toBe(
      "https://calendar.example/calendar/render/calendar/r/eventedit?text=Follow%20up%3A%20Acme%20discovery" +
        "&dates=20260401T080000Z/20260401T083000Z" +
        "&details=Summary%3A%20Budget%20approved%20for%20Q2.%0A%0AAction%20items%3A%0A%E2%80%A2%20Send%20proposal%0A%E2%80%A2%20Book%20demo",
    );
  });

  it("schedules from now for a past call or a call without a start", () => {
    const now = new Date("2026-05-01T12:00:00Z");
    for (const startedAt of ["2026-03-10T15:30:00Z", undefined, "not a date"]) {
      const url = new URL(calendarUrl({ id: "x", startedAt }, base, now));
      expect(url.searchParams.get("dates")).toBe("20260508T120000Z/20260508T123000Z");
      expect(url.searchParams.get("text")).toBe("Follow up: call");
      expect(url.searchParams.get("details")).toBe("");
    }
  });

  // Every script has its own encoded size; the link must fit the host's limit in each, keep
  // as much of the details as fits, and never cut inside a character.
  it.each([
    ["English", "Budget approved for Q3. "],
    ["Spanish", "Presupuesto aprobado, reunión con el señor Núñez. "],
    ["Cyrillic", "Бюджет утверждён на третий квартал. "],
    ["CJK", "预算已批准，下周与首席财务官会面。"],
    ["emoji", "👍🏽🚀😀"],
  ])("fits a long %s summary into the link by cutting the details only", (_script, piece) => {
    const overview = piece.repeat(2000);
    const title = `Acme ${piece}`;
    const url = calendarUrl({ id: "x", title, summary: { overview } }, base, new Date());
    expect(url.length).toBeLessThanOrEqual(CALENDAR_URL_LIMIT);
    // Nearly all of the room is used: cut by the encoded length, not a fixed count.
    expect(url.length).toBeGreaterThan(CALENDAR_URL_LIMIT - 20);
    const params = new URL(url).searchParams;
    expect(params.get("text")).toBe(`Follow up: ${title}`);
    const details = params.get("details")!;
    expect(`Summary: ${overview}`.startsWith(details)).toBe(true);
    expect(details).not.toMatch(/[\uD800-\uDBFF]$/);
  });

  it("keeps short details whole and cuts an enormous title to its share", () => {
    const short = calendarUrl({ id: "x", summary: { overview: "Short." } }, base, new Date());
    expect(new URL(short).searchParams.get("details")).toBe("Summary: Short.");
    const long = calendarUrl({ id: "x", title: "Ж".repeat(5000), summary: { overview: "Short." } }, base, new Date());
    expect(long.length).toBeLessThanOrEqual(CALENDAR_URL_LIMIT);
    expect(new URL(long).searchParams.get("details")).toBe("Summary: Short.");
  });

  it.each([
    ["abc", 3, "abc"],
    ["abc", 2, "ab"],
    ["😀😀", 13, "😀"],
    ["😀😀", 11, ""],
    ["жж", 6, "ж"],
  ])("fitEncoded(%j, %i) is %j", (text, budget, expected) => {
    expect(fitEncoded(text, budget)).toBe(expected);
  });

  it("makes lone surrogates well-formed so the link can always be built", () => {
    expect(cutCodePoints("a\uD83Db\uDE00", 10)).toBe("a\uFFFDb\uFFFD");
    expect(() => calendarUrl({ id: "x", title: "bad \uD800", summary: { overview: "\uDFFF" } }, base, new Date())).not.toThrow();
  });
});
