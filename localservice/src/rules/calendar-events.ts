// Meetings of the connected calendars, made up around the current time so the home screen always
// has something coming up: one soon, one later today, and more over the next days.
import type { CalendarConnection } from "../domain/calendar.js";

const HOUR = 60 * 60 * 1000;
const DAY = 24 * HOUR;

interface Template {
  title: string;
  description: string;
  company: string;
  domain: string;
  people: Array<[string, string]>;
  durationMin: number;
}

const TEMPLATES: Template[] = [
  { title: "Discovery call — Acme Corp", description: "Intro call. They want to cut time spent on manual reporting.", company: "Acme Corp", domain: "acme-corp.com", people: [["Jordan Lee", "jordan.lee"], ["Priya Shah", "priya.shah"]], durationMin: 30 },
  { title: "Product demo for Globex", description: "Demo for the operations team; focus on integrations and security.", company: "Globex", domain: "globex.io", people: [["Sam Carter", "sam.carter"]], durationMin: 45 },
  { title: "Pricing review — Initech", description: "Walk through the proposal and answer pricing questions.", company: "Initech", domain: "initech.com", people: [["Bill Lumbergh", "bill"], ["Peter Gibbons", "peter"]], durationMin: 30 },
  { title: "Follow-up with Umbrella Health", description: "Recap of last week's pilot and next steps.", company: "Umbrella Health", domain: "umbrella-health.org", people: [["Alice Abernathy", "alice"]], durationMin: 30 },
  { title: "Negotiation — Stark Industries", description: "Contract terms and rollout timeline.", company: "Stark Industries", domain: "stark.com", people: [["Pepper Potts", "pepper"], ["Happy Hogan", "happy"]], durationMin: 60 },
];

export interface GenerateOptions {
  userId: string;
  connections: readonly CalendarConnection[];
  now: number;
  days: number;
}

export function generateEvents({ connections, now, days }: GenerateOptions) {
  // Start times are fixed per half hour, so repeated requests see the same meetings.
  const slot = Math.ceil(now / (30 * 60 * 1000)) * 30 * 60 * 1000;
  const startOfToday = Math.floor(now / DAY) * DAY;
  const events = connections.flatMap((connection, c) => {
    const starts = [
      slot + (c === 0 ? 0 : 90 * 60 * 1000), // soon
      slot + (c === 0 ? 4 : 5) * HOUR, // later today
      startOfToday + DAY + (10 + c) * HOUR, // tomorrow morning
      startOfToday + 2 * DAY + (15 + c) * HOUR,
      startOfToday + 4 * DAY + (11 + c) * HOUR,
    ];
    return starts.map((start, i) => {
      const template = TEMPLATES[(i + c * 2) % TEMPLATES.length];
      const attendees = [
        { email: connection.email, name: "", responseStatus: "accepted", isOrganizer: true },
        ...template.people.map(([name, local], p) => ({
          email: `${local}@${template.domain}`,
          name,
          responseStatus: p === 1 && i % 2 === 0 ? "declined" : "accepted",
          isOrganizer: false,
        })),
      ];
      return {
        id: `${connection.provider}-${Math.floor(start / (30 * 60 * 1000))}-${i}`,
        title: template.title,
        description: template.description,
        startTime: new Date(start).toISOString(),
        endTime: new Date(start + template.durationMin * 60 * 1000).toISOString(),
        isAllDay: false,
        attendees,
        meetingLink:
          connection.provider === "google"
            ? `https://meet.google.com/zub-${(i + 1) * 111}-demo`
            : `https://teams.microsoft.com/l/meetup-join/zub-demo-${i + 1}`,
        provider: connection.provider,
      };
    });
  });
  return events
    .filter((e) => Date.parse(e.endTime) > now && Date.parse(e.startTime) < now + days * DAY)
    .sort((a, b) => a.startTime.localeCompare(b.startTime));
}
