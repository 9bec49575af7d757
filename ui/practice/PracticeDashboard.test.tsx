import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { startLoopbackServer, type LoopbackServer, type Reply } from "../common/testing/loopback-server";
import { installFakeBridge, type FakeBridge } from "../shell/testing/fake-bridge";
import { authTokens } from "../auth/token-store";
import { setLanguage } from "../i18n/i18n";
import type { TrainingCall, TrainingProgress } from "../api/training";
import { PracticeDashboard } from "./PracticeDashboard";
import { parsePracticeScenario } from "./practice-url";
import { renderPractice } from "./testing/render-practice";

let server: LoopbackServer;
let host: FakeBridge;
let logged: string[];

const progress = (changes: Partial<TrainingProgress> = {}): TrainingProgress => ({
  totalSessions: 4,
  averageScore: 71.6,
  currentStreak: 3,
  weeklyGoal: 3,
  recentScores: [55, 82],
  skillTrends: { discovery: [60, 75], closing: [50, 40] },
  strengthAreas: ["discovery"],
  weaknessAreas: ["valueArticulation"],
  ...changes,
});

const session = (id: string, type: string, duration: number | undefined, overallScore: number | null): TrainingCall => ({
  id,
  scenario: { type, difficulty: "medium", buyerPersona: {} } as TrainingCall["scenario"],
  createdAt: "2026-06-10T12:00:00.000Z",
  duration,
  overallScore,
});

function serve(list: Reply, progressReply: Reply) {
  server.respond((request) => (request.url.startsWith("/api/training/progress") ? progressReply : list));
}

beforeAll(async () => {
  server = await startLoopbackServer();
});
afterAll(() => server.close());
beforeEach(async () => {
  server.requests.length = 0;
  host = installFakeBridge({ serviceUrl: server.url });
  await authTokens.save("tok");
  logged = [];
  vi.spyOn(console, "error").mockImplementation((...parts: unknown[]) => void logged.push(parts.map(String).join(" ")));
});
afterEach(async () => {
  setLanguage("en");
  vi.restoreAllMocks();
  await authTokens.clear();
  host.uninstall();
});

const location = () => screen.getByTestId("location").textContent ?? "";
const startedScenario = () => parsePracticeScenario(new URLSearchParams(location().split("?")[1]));
const show = () => renderPractice("/training", { "/training": <PracticeDashboard /> });

// Rendering and typing are slow on a busy machine; none of these waits is a speed goal.
describe("PracticeDashboard", { timeout: 30_000 }, () => {
  it("loads the history and progress together and shows the figures", async () => {
    serve(
      {
        body: {
          trainingCalls: [
            session("a", "budget", 125, 70),
            session("b", "mystery", 0, null),
            session("c", "skeptical", 30, 49),
            session("d", "technical", 61, 88),
            session("e", "custom", 90, 50),
          ],
        },
      },
      { body: { progress: progress() } },
    );
    show();
    expect(await screen.findByText("3 day streak")).toBeInTheDocument();
    const [list, progressRequest] = [...server.requests].sort((a, b) => a.url.localeCompare(b.url));
    expect(list.url).toBe("/api/training?limit=10");
    expect(progressRequest.url).toMatch(/^\/api\/training\/progress\?timeZone=.+/);

    expect(screen.getByText("Sessions").previousSibling).toHaveTextContent("4");
    expect(screen.getByText("Avg Score").previousSibling).toHaveTextContent("72");
    expect(screen.getByText("Weekly Goal").previousSibling).toHaveTextContent("100%");
    expect(screen.getByText("View all")).toBeInTheDocument();

    const rows = screen.getAllByRole("link");
    expect(rows.map((row) => row.getAttribute("href"))).toEqual(["/training/a", "/training/b", "/training/c", "/training/d"]);
    expect(rows[0]).toHaveTextContent(/Budget-Focused.*2m.*70/);
    expect(rows[1]).toHaveTextContent(/Custom.*--$/);
    expect(rows[2]).toHaveTextContent(/0m.*49/);

    const card = screen.getByRole("region", { name: "Skill Progress" });
    expect(within(card).getByText("4 sessions")).toBeInTheDocument();
    expect(within(card).getByTestId("score-chart").children).toHaveLength(2);
    expect(within(card).getByText("Focus on Value Articulation - try the \"Skeptical Buyer\" scenario to practice.")).toBeInTheDocument();
  });

  it.each([
    ["the list fails", { status: 500, body: { error: "down" } }, { body: { progress: progress() } }],
    ["the progress fails", { body: { trainingCalls: [session("a", "budget", 60, 80)] } }, { status: 503, body: { error: "busy" } }],
  ])("shows nothing loaded when %s", async (_name, list, progressReply) => {
    serve(list, progressReply);
    show();
    expect(await screen.findByText("Ready to practice?")).toBeInTheDocument();
    expect(screen.getByText("Weekly Goal").previousSibling).toHaveTextContent("0%");
    expect(screen.queryByText(/day streak/)).toBeNull();
    expect(screen.queryByText(/Try recommended/)).toBeNull();
    expect(screen.queryByRole("region", { name: "Skill Progress" })).toBeNull();
    expect(logged.some((line) => line.startsWith("[Training] Failed to fetch training data:"))).toBe(true);
  });

  it("starts the recommended scenario with the chosen difficulty and objections", async () => {
    serve({ body: { trainingCalls: [] } }, { body: { progress: progress() } });
    show();
    const user = userEvent.setup();
    await user.click(await screen.findByRole("radio", { name: /Custom Scenario/ }));
    await user.type(screen.getByPlaceholderText(/one per line/), "Price & terms?{Enter}{Enter}  {Enter}C++ #1 vendor{Enter}");
    expect(screen.getByPlaceholderText(/one per line/)).toHaveValue("Price & terms?\n\n  \nC++ #1 vendor\n");
    await user.click(screen.getByRole("radio", { name: "Hard" }));
    await user.click(screen.getByRole("radio", { name: /Skeptical Buyer/ }));
    expect(screen.queryByPlaceholderText(/one per line/)).toBeNull();

    await user.click(screen.getByRole("button", { name: "Try recommended: Budget-Focused" }));
    expect(startedScenario()).toEqual({ type: "budget", difficulty: "hard", customObjections: ["Price & terms?", "C++ #1 vendor"] });
  });

  it("shows the first-session tip and a goal of 0 as --, in Spanish too", async () => {
    serve(
      { body: { trainingCalls: [] } },
      { body: { progress: progress({ totalSessions: 0, weeklyGoal: 0, currentStreak: 0, recentScores: [], skillTrends: {}, strengthAreas: [], weaknessAreas: [] }) } },
    );
    setLanguage("es");
    show();
    const card = await screen.findByRole("region", { name: "Progreso de Habilidades" });
    expect(within(card).queryByText(/sesiones/)).toBeNull();
    expect(screen.getAllByText("--").length).toBeGreaterThan(0);
    expect(screen.queryByText(/NaN|Infinity/)).toBeNull();
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: /Iniciar/ }));
    await waitFor(() => expect(location()).toBe("/call?mode=training&scenario=skeptical&difficulty=medium"));
  });
});
