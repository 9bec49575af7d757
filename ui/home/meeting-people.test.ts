import type { CalendarAttendee, CalendarEvent } from "../api/calendar";
import { attendeesLine, buildMeetingContext, joinableLink, shownAttendees } from "./meeting-people";

const person = (email: string, extra: Partial<CalendarAttendee> = {}): CalendarAttendee => ({
  email,
  responseStatus: "accepted",
  isOrganizer: false,
  ...extra,
});

const event = (attendees: CalendarAttendee[], extra: Partial<CalendarEvent> = {}): CalendarEvent => ({
  id: "e1",
  title: "Intro",
  startTime: "2026-03-10T13:00:00Z",
  endTime: "2026-03-10T13:30:00Z",
  isAllDay: false,
  attendees,
  provider: "google",
  ...extra,
});

describe("the meeting card's attendees and company", () => {
  it.each([
    ["one at a multi-word domain", [person("kim@big-data-labs.io", { name: "Kim Ray" })], "Kim Ray", "Big Data Labs"],
    ["free mail first, company second", [person("ann@gmail.com"), person("bo@acme-corp.com")], "ann +1", undefined],
    ["a free mail domain in capitals", [person("x@Hotmail.co.uk")], "x", undefined],
    ["a sub-domain names its first label", [person("x@sales.acme.co.uk")], "x", "Sales"],
    ["the organizer and decliners are not shown", [person("me@zub.io", { isOrganizer: true }), person("no@no.com", { responseStatus: "declined" }), person("yes@initech.com")], "yes", "Initech"],
    ["an address without @, but a name", [person("not-an-address", { name: "Pat" })], "Pat", undefined],
    ["an address without a domain and no name", [person("lee@"), person("@acme.com"), person("ok@ok.com")], "ok", "Ok"],
    ["nobody left to show", [person("me@zub.io", { isOrganizer: true })], "", undefined],
  ])("%s", (_, attendees, line, company) => {
    const shown = shownAttendees(event(attendees));
    expect(attendeesLine(shown)).toBe(line);
    expect(shown?.company).toBe(company);
  });

  it("survives attendee lists that are not lists or hold junk", () => {
    expect(shownAttendees(event(null as unknown as CalendarAttendee[]))).toBeNull();
    expect(shownAttendees(event([null, 7, person("a@b.com")] as unknown as CalendarAttendee[]))?.first).toBe("a");
  });

  it("counts thousands of attendees", () => {
    const crowd = Array.from({ length: 5000 }, (_, i) => person(`p${i}@crowd.org`));
    expect(attendeesLine(shownAttendees(event(crowd)))).toBe("p0 +4999");
  });
});

describe("joinableLink", () => {
  it.each([
    ["https://meet.google.com/abc", "https://meet.google.com/abc"],
    ["  HTTP://Example.com/x ", "http://example.com/x"],
    ["javascript:alert(1)", null],
    ["file:///etc/passwd", null],
    ["zoommtg://zoom.us/join?confno=1", null],
    ["meet.google.com/abc", null],
    ["", null],
    [undefined, null],
  ])("%j gives %j", (link, expected) => {
    expect(joinableLink(link)).toBe(expected);
  });
});

describe("buildMeetingContext", () => {
  it("counts every domain, takes the first seen on a tie, and names the company without skipping free mail", () => {
    const context = buildMeetingContext(event([person("ann@gmail.com", { name: "Ann" }), person("bo@acme-corp.com")], { description: "Agenda" }));
    expect(context).toEqual({ meetingTitle: "Intro", attendeeNames: ["Ann", "bo"], attendeeCompany: "Gmail", meetingDescription: "Agenda" });
  });

  it("takes the most common domain, counts decliners without naming them, and skips bad addresses", () => {
    const context = buildMeetingContext(
      event([
        person("solo@globex.io"),
        person("a@Acme.com", { responseStatus: "declined" }),
        person("b@acme.com", { name: "Bea" }),
        person("broken"),
        person("c@"),
      ]),
    );
    expect(context).toEqual({ meetingTitle: "Intro", attendeeNames: ["solo", "Bea"], attendeeCompany: "Acme" });
  });

  it("leaves out the given address, whatever its case", () => {
    const context = buildMeetingContext(event([person("Dana@Zub.io", { isOrganizer: true }), person("kim@globex.io")]), "dana@zub.io");
    expect(context).toMatchObject({ attendeeNames: ["kim"], attendeeCompany: "Globex" });
  });

  it("has no company without addresses, and clamps what a huge event would send", () => {
    const crowd = Array.from({ length: 3000 }, (_, i) => person(`p${i}@crowd.org`));
    const context = buildMeetingContext(event(crowd, { title: "x".repeat(5000), description: "y".repeat(10_000) }));
    expect(context.attendeeNames).toHaveLength(50);
    expect(context.meetingTitle.length).toBe(300);
    expect(context.meetingDescription?.length).toBe(2000);
    expect(buildMeetingContext(event([person("nope")]))).toEqual({ meetingTitle: "Intro", attendeeNames: [] });
  });
});
