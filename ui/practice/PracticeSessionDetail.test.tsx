import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { startLoopbackServer, type LoopbackServer } from "../common/testing/loopback-server";
import { installFakeBridge, type FakeBridge } from "../shell/testing/fake-bridge";
import { authTokens } from "../auth/token-store";
import type { TrainingCall } from "../api/training";
import { PracticeSessionDetail } from "./PracticeSessionDetail";
import { parsePracticeScenario } from "./practice-url";
import { renderPractice } from "./testing/render-practice";

let server: LoopbackServer;
let host: FakeBridge;

const long = "x".repeat(151);
const scored: TrainingCall = {
  id: "tc-9",
  scenario: { type: "executive", difficulty: "hard", buyerPersona: {} },
  createdAt: "2026-06-10T12:00:00.000Z",
  duration: 125,
  overallScore: 70,
  transcript: [
    { id: "ai-1", text: "What do you want to discuss?", speaker: "ai", isFinal: true, confidence: 1, timestamp: 1 },
    { id: "user-2", text: "Our call coach.", speaker: "user", isFinal: true, confidence: 1, timestamp: 2 },
  ],
  analysis: {
    overallScore: 70,
    summary: "A focused call.",
    strengths: [{ area: "Clarity", description: "Clear pitch", examples: ["It saves an hour"] }],
    areasToImprove: [{ area: "Closing", description: "No ask", suggestions: ["Ask for a meeting"] }],
    keyMoments: [
      { type: "strong", title: "Good open", description: "d1", quote: "Hi" },
      { type: "weak", title: "Lost thread", description: "d2" },
      { type: "pivot", title: "Topic change", description: "d3" },
    ],
    skillScores: { discovery: 72, closing: 140, empathy: 50 },
    suggestedScenarios: [long, "Handle a CFO"],
  },
};

beforeAll(async () => {
  server = await startLoopbackServer();
});
afterAll(() => server.close());
beforeEach(async () => {
  server.requests.length = 0;
  host = installFakeBridge({ serviceUrl: server.url });
  await authTokens.save("tok");
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(async () => {
  vi.restoreAllMocks();
  await authTokens.clear();
  host.uninstall();
});

const location = () => screen.getByTestId("location").textContent ?? "";
const show = () => renderPractice("/training/tc-9", { "/training/:id": <PracticeSessionDetail /> });

describe("PracticeSessionDetail", { timeout: 30_000 }, () => {
  it("shows the scored session and starts the suggested practice", async () => {
    server.respond(() => ({ body: { trainingCall: scored } }));
    show();
    expect(await screen.findByRole("heading", { name: "Busy Executive" })).toBeInTheDocument();
    expect(server.requests[0].url).toBe("/api/training/tc-9");
    expect(screen.getByText("2m 5s")).toBeInTheDocument();
    expect(screen.getByText("Hard")).toBeInTheDocument();
    expect(screen.getByRole("img", { name: "70/100" })).toBeInTheDocument();
    expect(screen.getByText('"It saves an hour"')).toBeInTheDocument();
    expect(screen.getByText("Ask for a meeting")).toBeInTheDocument();
    expect(screen.getByText("Topic change").closest("[data-moment]")).toHaveAttribute("data-moment", "pivot");
    expect(screen.getByText("AI Buyer")).toBeInTheDocument();

    const skills = screen.getByRole("heading", { name: "Skill Breakdown" }).parentElement!;
    expect(within(skills).getAllByRole("listitem").map((item) => item.textContent)).toEqual(["Discovery72", "Closing100"]);

    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: long }));
    const search = new URLSearchParams(location().split("?")[1]);
    expect(parsePracticeScenario(search)).toEqual({
      type: "custom",
      difficulty: "hard",
      customScenarioDescription: "x".repeat(147) + "...",
    });
  });

  it("offers another try when the session has no analysis", async () => {
    server.respond(() => ({ body: { trainingCall: { ...scored, analysis: null, overallScore: null, duration: 0 } } }));
    show();
    expect(await screen.findByText("Analysis Not Available")).toBeInTheDocument();
    expect(screen.getByText("--")).toBeInTheDocument();
    await userEvent.setup().click(screen.getByRole("button", { name: "Try Again" }));
    expect(location()).toBe("/call?mode=training&scenario=executive&difficulty=hard");
  });

  it("reports a missing session and loads again on request", async () => {
    server.respond(() => ({ status: 404, body: { error: "Practice session not found." } }));
    show();
    expect(await screen.findByText("Session Not Found")).toBeInTheDocument();
    server.respond(() => ({ body: { trainingCall: scored } }));
    await userEvent.setup().click(screen.getByRole("button", { name: "Try Again" }));
    await waitFor(() => expect(screen.getByRole("heading", { name: "Busy Executive" })).toBeInTheDocument());
    expect(server.requests).toHaveLength(2);
  });
});
