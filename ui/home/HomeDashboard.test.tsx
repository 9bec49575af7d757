import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { QueryClientProvider } from "@tanstack/react-query";
import { I18nextProvider } from "react-i18next";
import { MemoryRouter, Route, Routes, useLocation } from "react-router-dom";
import type { CalendarEvent } from "../api/calendar";
import type { CallRecord } from "../api/calls";
import { AuthProvider } from "../auth/auth-context";
import { AuthSession } from "../auth/auth-session";
import type { Reply } from "../common/testing/loopback-server";
import { createQueryClient } from "../shell/query-client";
import { signedInService } from "../shell/testing/signed-in-service";
import { englishI18n } from "../shell/testing/shell-texts";
import "../shell/testing/dom-gaps";
import { HomeDashboard } from "./HomeDashboard";

// 9:00 local time, so the greeting is a morning one in every time zone.
const NOW = new Date(2026, 2, 10, 9, 0, 0);
const HOUR = 3_600_000;
const ago = (ms: number) => new Date(NOW.getTime() - ms).toISOString();

let calls: CallRecord[];
let events: Reply | Promise<Reply>;

const service = signedInService();

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
  calls = [];
  events = { body: { events: [], warnings: [] } };
  service.server.respond((request) => {
    if (request.url.startsWith("/api/calls?")) return { body: { calls } };
    if (request.method === "GET" && request.url.startsWith("/api/calls/")) {
      return { body: { call: calls.find((call) => request.url.endsWith(`/${call.id}`)) } };
    }
    if (request.url.startsWith("/api/calendar/events")) return events;
    if (request.method === "PATCH") return { body: { call: {} } };
    return { status: 404, body: { error: "Not found" } };
  });
});
afterEach(() => vi.useRealTimers());

function Where() {
  const location = useLocation();
  return <output data-testid="where">{location.pathname + " " + JSON.stringify(location.state ?? null)}</output>;
}

function renderHome(user = { id: "u1", name: "Ana Maria Lopez", email: "ana@zub.io", hasProductContext: true }) {
  const session = new AuthSession();
  session.store.update({ user, token: "tok", isInitialized: true });
  return render(
    <I18nextProvider i18n={englishI18n()}>
      <QueryClientProvider client={createQueryClient()}>
        <AuthProvider session={session}>
          <MemoryRouter>
            <Routes>
              <Route path="/" element={<HomeDashboard renderChat={(props) => <aside aria-label="chat">{props.title}</aside>} />} />
              <Route path="*" element={<p>elsewhere</p>} />
            </Routes>
            <Where />
          </MemoryRouter>
        </AuthProvider>
      </QueryClientProvider>
    </I18nextProvider>,
  );
}

const item = (id: string, createdAt: number, extra = {}) => ({ id, content: `Send ${id}`, source: "manual" as const, completed: false, createdAt, ...extra });

function meeting(extra: Partial<CalendarEvent> = {}): CalendarEvent {
  return {
    id: "ev1",
    title: "Discovery call — Acme Corp",
    description: "Intro call",
    startTime: new Date(NOW.getTime() + 12 * 60_000).toISOString(),
    endTime: new Date(NOW.getTime() + 42 * 60_000).toISOString(),
    isAllDay: false,
    attendees: [
      { email: "ana@zub.io", responseStatus: "accepted", isOrganizer: true },
      { email: "jordan@acme-corp.com", name: "Jordan Lee", responseStatus: "accepted", isOrganizer: false },
      { email: "priya@acme-corp.com", name: "Priya Shah", responseStatus: "declined", isOrganizer: false },
    ],
    meetingLink: "https://meet.example.com/abc",
    provider: "google",
    ...extra,
  };
}

describe("HomeDashboard", () => {
  it("greets, briefs, shows the next meeting and starts a call prepared for it", async () => {
    calls = [{ id: "c1", title: "Kickoff", startedAt: ago(HOUR), duration: 600, goals: [{ id: "g", content: "g", completed: true }], actionItems: [item("deck", NOW.getTime() - 50 * HOUR, { source: "ai_suggested" })] }];
    events = { body: { events: [meeting()], warnings: [] } };
    renderHome();

    expect(await screen.findByRole("heading", { name: "Good morning, Ana" })).toBeInTheDocument();
    expect(screen.getByTestId("briefing")).toHaveTextContent("You have 1 overdue action and Great week - 100% goal completion! Let's crush it!");
    await screen.findByText("in 12 min");
    const card = screen.getByRole("region", { name: "Next meeting" });
    expect(card).toHaveAttribute("data-soon", "true");
    expect(within(card).getByText("Jordan Lee")).toBeInTheDocument();
    expect(within(card).getByText("Acme Corp")).toBeInTheDocument();
    expect(screen.getByRole("region", { name: "Action items" })).toHaveTextContent("1 overdue");
    expect(screen.getByLabelText("chat")).toHaveTextContent("Sales Intelligence");

    fireEvent.click(within(card).getByRole("button", { name: "Join" }));
    expect(service.host.calls.find((c) => c.command === "plugin:opener|open_url")?.args).toEqual({ url: "https://meet.example.com/abc" });

    fireEvent.click(within(card).getByRole("button", { name: "Start Call" }));
    const [path, state] = screen.getByTestId("where").textContent!.split(/ (.*)/s);
    expect(path).toBe("/call");
    // The user's own address is left out, so the company is the other side's.
    expect(JSON.parse(state)).toEqual({
      meetingContext: { meetingTitle: "Discovery call — Acme Corp", attendeeNames: ["Jordan Lee"], attendeeCompany: "Acme Corp", meetingDescription: "Intro call" },
    });
  });

  it("holds the meeting's place while the calendar answers, instead of saying there is none", async () => {
    calls = [{ id: "c1", title: "Kickoff", startedAt: ago(HOUR) }];
    let answer: (reply: Reply) => void = () => {};
    events = new Promise<Reply>((resolve) => (answer = resolve));
    renderHome();
    await screen.findByRole("heading", { name: "Good morning, Ana" });
    expect(screen.getByRole("region", { name: "Next meeting" })).toHaveAttribute("aria-busy", "true");
    expect(screen.queryByText("No upcoming calls")).toBeNull();
    await act(async () => answer({ body: { events: [meeting()], warnings: [] } }));
    const card = await screen.findByText("Jordan Lee");
    expect(card.closest("section")).not.toHaveAttribute("aria-busy");
  });

  it("takes a ticked item off the list at once and saves the call's whole list", async () => {
    calls = [{ id: "c1", startedAt: ago(HOUR), actionItems: [item("a", NOW.getTime() - HOUR), item("b", NOW.getTime() - HOUR)] }];
    renderHome();
    fireEvent.click(await screen.findByRole("checkbox", { name: "Send a" }));
    expect(screen.queryByRole("checkbox", { name: "Send a" })).toBeNull();
    expect(screen.getByRole("region", { name: "Action items" })).toHaveTextContent("1 pending");
    await vi.waitFor(() => expect(service.server.requests.some((r) => r.method === "PATCH")).toBe(true));
    const patch = service.server.requests.find((r) => r.method === "PATCH")!;
    expect(patch.url).toBe("/api/calls/c1");
    expect(JSON.parse(patch.body).actionItems.map((i: { completed: boolean }) => i.completed)).toEqual([true, false]);
  });

  it("shows the list's error above a screen drawn from no calls, and no meeting when events fail", async () => {
    service.server.respond((request) =>
      request.url.startsWith("/api/calls?") ? { status: 500, body: { error: "Calls are unavailable" } } : { status: 502, body: { error: "down" } },
    );
    renderHome({ id: "u2", name: "", email: "x@y.z", hasProductContext: true });
    // The cache retries twice (1 s, 2 s) before the list counts as failed.
    expect(await screen.findByRole("alert", {}, { timeout: 8000 })).toHaveTextContent("Calls are unavailable");
    expect(screen.getByRole("heading", { name: "Good morning" })).toBeInTheDocument();
    expect(screen.getByTestId("briefing")).toHaveTextContent("Your schedule is clear.");
    expect(screen.getByText("No calls recorded this week. Start tracking your calls to get personalized insights.")).toBeInTheDocument();
    expect(screen.getByText("No Calls Yet")).toBeInTheDocument();
    // The events request retries on its own schedule, so the meeting card may settle after the list.
    expect(await screen.findByText("No upcoming calls", {}, { timeout: 8000 })).toBeInTheDocument();
  }, 20_000);

  it.each([
    ["no start time", meeting({ startTime: undefined as unknown as string })],
    ["an unreadable start", meeting({ startTime: "tomorrow-ish" })],
  ])("shows no meeting for an event with %s", async (_, event) => {
    events = { body: { events: [event], warnings: [] } };
    renderHome();
    expect(await screen.findByText("No upcoming calls")).toBeInTheDocument();
  });

  it("draws an event with an end before its start, a huge guest list and a long title", async () => {
    const guests = Array.from({ length: 3000 }, (_, i) => ({ email: `g${i}@crowd.org`, responseStatus: "accepted", isOrganizer: false }));
    events = {
      body: {
        events: [meeting({ title: "T".repeat(2000), endTime: ago(HOUR), attendees: guests, description: "<b>bold</b>", meetingLink: "javascript:alert(1)" })],
        warnings: [],
      },
    };
    renderHome();
    await screen.findByText("g0 +2999");
    const card = screen.getByRole("region", { name: "Next meeting" });
    expect(within(card).getByText("<b>bold</b>")).toBeInTheDocument();
    expect(within(card).queryByRole("button", { name: "Join" })).toBeNull();
    expect(within(card).getByRole("heading")).toHaveClass("truncate");
  });
});

describe("HomeDashboard on the minute tick", () => {
  it("turns an item overdue and rewrites the briefing without a new list", async () => {
    vi.useFakeTimers({ toFake: ["Date", "setInterval", "clearInterval"] });
    vi.setSystemTime(NOW);
    calls = [{ id: "c1", startedAt: ago(2 * HOUR), actionItems: [item("a", NOW.getTime() - 48 * HOUR + 30_000)] }];
    renderHome();
    expect(await screen.findByText("1 pending")).toBeInTheDocument();
    expect(screen.getByTestId("briefing")).toHaveTextContent("1 actions pending. Time to make progress!");
    const listFetches = service.server.requests.length;

    act(() => vi.advanceTimersByTime(60_000));
    expect(screen.getByText("1 overdue")).toBeInTheDocument();
    expect(screen.getByTestId("briefing")).toHaveTextContent("You have 1 overdue action Let's crush it!");
    expect(service.server.requests).toHaveLength(listFetches);
  });
});

describe("HomeDashboard's record tile", () => {
  it("opens the call screen from the round button inside it", async () => {
    renderHome();
    fireEvent.click(await screen.findByRole("button", { name: "Start Recording" }));
    expect(screen.getByTestId("where")).toHaveTextContent("/call null");
    expect(screen.getByText("elsewhere")).toBeInTheDocument();
  });
});
