import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { QueryClientProvider } from "@tanstack/react-query";
import { I18nextProvider } from "react-i18next";
import { Link, MemoryRouter, Route, Routes } from "react-router-dom";
import { i18n } from "../i18n/i18n";
import type { TranscriptEntry } from "../api/call-types";
import type { CallControllerState } from "../shell/call-controller";
import { createQueryClient } from "../shell/query-client";
import { installFakeBridge, type FakeBridge } from "../shell/testing/fake-bridge";
import { LiveCallScreen } from "./LiveCallScreen";
import { callView, inCallPanel } from "./call-view";
import { scriptedController, type ScriptedController } from "./testing/scripted-controller";

let host: FakeBridge;
let controller: ScriptedController;

beforeEach(() => {
  host = installFakeBridge();
  vi.spyOn(console, "log").mockImplementation(() => undefined);
});
afterEach(async () => {
  host.uninstall();
  vi.restoreAllMocks();
  await act(() => i18n.changeLanguage("en"));
});

async function renderScreen(initial: Partial<CallControllerState> = {}, language: "en" | "es" = "en") {
  await act(() => i18n.changeLanguage(language));
  render(
    <QueryClientProvider client={createQueryClient()}>
      <I18nextProvider i18n={i18n}>
        <MemoryRouter initialEntries={["/call"]}>
          <nav>
            <Link to="/library">Library</Link>
          </nav>
          <Routes>
            <Route
              path="/call"
              element={
                <LiveCallScreen
                  createController={(callbacks) => {
                    controller = scriptedController(callbacks, initial);
                    return controller;
                  }}
                />
              }
            />
            <Route path="/call/:id" element={<h1>CALL DETAIL</h1>} />
            <Route path="/library" element={<h1>LIBRARY</h1>} />
          </Routes>
        </MemoryRouter>
      </I18nextProvider>
    </QueryClientProvider>,
  );
  await screen.findByTestId(/-view$/);
}

const recording = { isRecording: true };

describe("views and panels", () => {
  it.each([
    [{}, "preparation", "coaching"],
    [{ isConnecting: true }, "in-call", "coaching"],
    [{ ...recording, isPaused: true }, "in-call", "paused"],
    [{ ...recording, connectionLost: true }, "in-call", "connection-lost"],
    [{ ...recording, connectionLost: true, isPaused: true }, "in-call", "connection-lost-paused"],
    [{ ...recording, isAnalyzing: true }, "analyzing", "coaching"],
  ] as const)("%j: %s view, %s panel", (flags, view, panel) => {
    const state = { isAnalyzing: false, isRecording: false, isConnecting: false, isPaused: false, connectionLost: false, ...flags };
    expect(callView(state)).toBe(view);
    expect(inCallPanel(state)).toBe(panel);
  });

  it.each([
    ["en", {}, "Prepare for Your Call"],
    ["es", {}, "Prepara tu Llamada"],
    ["en", { isAnalyzing: true, isRecording: true }, "Analyzing Your Call"],
    ["en", { ...recording, connectionLost: true, error: new Error("Stream read failed") }, "Connection Lost"],
    ["en", { ...recording, connectionLost: true, isPaused: true }, "Transcription Paused"],
    ["en", { ...recording, isPaused: true }, "Call Paused"],
  ] as const)("%s %j shows %s", async (language, state, heading) => {
    await renderScreen(state, language);
    expect(screen.getByText(heading)).toBeInTheDocument();
  });

  it.each([
    [recording, "Pause", true],
    [{ ...recording, isPaused: true }, "Resume", true],
    [{ ...recording, isConnecting: true }, "Pause", false],
    [{ ...recording, connectionLost: true }, "Pause", false],
    [{ ...recording, connectionLost: true, isPaused: true }, "Resume", false],
  ])("the header's pause button in %j reads %s, usable: %s", async (state, name, usable) => {
    await renderScreen(state);
    const button = screen.getByRole("button", { name });
    expect(button.hasAttribute("disabled")).toBe(!usable);
  });

  it("keeps Save Progress usable while a reconnect is under way", async () => {
    await renderScreen({ ...recording, connectionLost: true, isConnecting: true, transcript: [entry("a", "hello", true)] });
    expect(screen.getByRole("button", { name: /Reconnecting/ })).toBeDisabled();
    await userEvent.click(screen.getByRole("button", { name: /End Call & Save Progress/ }));
    expect(controller.operations).toContain("endCallWithoutAnalysis");
    expect(within(screen.getByTestId("connection-lost")).getByTestId("transcript-lines")).toHaveTextContent("You: hello");
  });
});

function entry(id: string, text: string, isFinal: boolean): TranscriptEntry {
  return { id, text, isFinal, speaker: "spk_0", confidence: 1, timestamp: 0 };
}

describe("in the call", () => {
  it("shows the opening coaching until the first coaching arrives", async () => {
    await renderScreen({ ...recording, goals: [{ id: "g", content: "Book a demo", completed: false }] });
    const card = screen.getByTestId("coaching-card");
    expect(card).toHaveTextContent('You\'ve got this! Focus on your first goal: "Book a demo"');
    expect(card).toHaveTextContent("Great Progress");
    expect(card).toHaveTextContent("60");
    expect(card).toHaveTextContent("Momentum ↑");
    expect(card).not.toHaveTextContent(/\d+s$/);
    act(() => controller.update({ coaching: { message: "<b>Ask</b> about budget", callHealth: 39, coachingType: "corrective", momentum: "stalling" } }));
    expect(screen.getByTestId("coaching-card")).toHaveTextContent("<b>Ask</b> about budget");
    expect(screen.getByTestId("call-health")).toHaveTextContent("39");
    expect(screen.getByTestId("coaching-card")).toHaveTextContent("30s");
  });

  it("raises each final utterance's alerts once, two finals of one batch both, and shows the newest two", async () => {
    await renderScreen(recording);
    const hear = (...entries: TranscriptEntry[]) => act(() => entries.forEach((item) => controller.callbacks.onTranscriptUpdate?.(item)));
    hear(entry("a", "how much is it", false));
    expect(screen.queryAllByTestId("signal-alert")).toHaveLength(0);
    hear(entry("a", "how much is it", true), entry("b", "let me check with my boss", true));
    hear(entry("a", "how much is it", true));
    const messages = () => screen.queryAllByTestId("signal-alert").map((alert) => within(alert).getByText(/detected|reference|mentioned|objection/).textContent);
    expect(messages()).toEqual(["Pricing interest detected", "Decision maker reference"]);
    hear(entry("c", "a competitor is cheaper", true));
    expect(messages()).toEqual(["Decision maker reference", "Competitor mentioned"]);
  });

  it("opens the saved call when the controller says the call is complete", async () => {
    await renderScreen(recording);
    act(() => controller.callbacks.onCallComplete?.("call-9"));
    expect(await screen.findByText("CALL DETAIL")).toBeInTheDocument();
    expect(controller.operations).toContain("dispose");
  });
});

describe("leaving while the call records", () => {
  it.each([
    ["a link", () => userEvent.click(screen.getByRole("link", { name: "Library" }))],
    ["a navigation key", () => userEvent.keyboard("3")],
  ])("by %s asks first: Stay keeps the call, Stop and Save saves and goes", async (_, leave) => {
    await renderScreen(recording);
    await leave();
    expect(await screen.findByRole("dialog", { name: "Leave the call?" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Stay on Call" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByTestId("in-call-view")).toBeInTheDocument();

    await leave();
    await userEvent.click(await screen.findByRole("button", { name: "Stop and Save" }));
    expect(await screen.findByText("LIBRARY")).toBeInTheDocument();
    expect(controller.operations).toContain("endCallWithoutAnalysis");
  });
});
