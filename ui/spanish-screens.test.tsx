// Renders screens in Spanish and looks for English left in them: visible text and the accessible
// names and hints a screen reader speaks. Texts written with `fixedEnglish` (the product's
// deliberately English texts) and brand names are the only English allowed.
import "./shell/testing/dom-gaps";
import { QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen } from "@testing-library/react";
import type { ReactElement } from "react";
import { I18nextProvider } from "react-i18next";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import type { CallRecord } from "./api/calls";
import type { UserSettings } from "./api/settings";
import type { TrainingProgress } from "./api/training";
import { AuthProvider } from "./auth/auth-context";
import { AuthSession } from "./auth/auth-session";
import { TokenStore } from "./auth/token-store";
import { fixedEnglishTexts } from "./i18n/fixed-english";
import { i18n } from "./i18n/i18n";
import { HomeDashboard } from "./home/HomeDashboard";
import { LiveCallScreen } from "./live_call/LiveCallScreen";
import { scriptedController, type ScriptedController } from "./live_call/testing/scripted-controller";
import { OnboardingScreen } from "./onboarding/OnboardingScreen";
import { PracticeDashboard } from "./practice/PracticeDashboard";
import { CallDetailScreen } from "./review/CallDetailScreen";
import { CallLibraryScreen } from "./review/CallLibraryScreen";
import { SettingsScreen } from "./settings/SettingsScreen";
import { SettingsStore } from "./settings/settings-store";
import { CommandPalette } from "./shell/CommandPalette";
import { createQueryClient } from "./shell/query-client";
import { Sidebar } from "./shell/Sidebar";
import { signedInService } from "./shell/testing/signed-in-service";

/** Words that only English uses; a Spanish text holding one of them is stray English. */
const ENGLISH_WORDS =
  /\b(the|and|your|you|with|for|of|to|add|remove|close|save|saving|loading|failed|settings|call|calls|goals?|sign|test|select|product|company|assistant|prompt|enable|custom|default|microphone|language|theme|continue|skip|back|next|dismiss|pause|resume|main|starting|up|down|flat)\b/i;
/** Names that read the same in every language. */
const BRANDS = new Set(["Zub", "Salesforce", "HubSpot", "Slack", "Notion", "Zapier", "English", "Español", "Z", "IA"]);

function spokenAndShownTexts(root: HTMLElement): string[] {
  const texts: string[] = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) texts.push(node.textContent ?? "");
  for (const element of root.querySelectorAll("[aria-label], [placeholder], [title], [alt]")) {
    for (const name of ["aria-label", "placeholder", "title", "alt"]) texts.push(element.getAttribute(name) ?? "");
  }
  return texts.map((text) => text.trim()).filter((text) => text !== "");
}

function strayEnglish(root: HTMLElement): string[] {
  const fixed = fixedEnglishTexts();
  return spokenAndShownTexts(root).filter((text) => !fixed.has(text) && !BRANDS.has(text) && ENGLISH_WORDS.test(text));
}

const RECORD: UserSettings = {
  defaultGoals: ["Cerrar el trato"],
  aiPreferences: { detectBuyingSignals: true, detectObjections: true, suggestActions: true, autoSummarize: true, trackTalkTime: true },
  productContext: { company: "Acme", product: "CRM", competitors: ["Rival"], valueProps: ["Rápido"] },
  advancedMode: { enabled: true, activePreset: "custom", agentRole: "Asistente", systemPrompt: "Mío", outputInstructions: "Salida" },
};

function renderInSpanish(ui: ReactElement, path = "/") {
  void i18n.changeLanguage("es");
  const session = new AuthSession({ tokens: new TokenStore(), validate: async () => null });
  session.store.update({ user: { id: "u1", name: "Ada", email: "ada@example.com" }, token: "t", isInitialized: true });
  return render(
    <QueryClientProvider client={createQueryClient()}>
      <I18nextProvider i18n={i18n}>
        <AuthProvider session={session}>
          <MemoryRouter initialEntries={[path]}>{ui}</MemoryRouter>
        </AuthProvider>
      </I18nextProvider>
    </QueryClientProvider>,
  );
}

afterEach(() => void i18n.changeLanguage("en"));

// Whole screens render slowly on a busy machine; the ceiling only guards against hangs.
vi.setConfig({ testTimeout: 30_000 });

const hoursAgo = (hours: number) => new Date(Date.now() - hours * 3_600_000).toISOString();
const CALL: CallRecord = {
  id: "c1",
  title: "Demo con Acme",
  status: "COMPLETED",
  startedAt: hoursAgo(2),
  duration: 600,
  dealHealth: 75,
  summary: { overview: "Presupuesto acordado" },
  actionItems: [{ id: "a1", content: "Enviar propuesta", completed: false, source: "ai_suggested", createdAt: 1 }],
  transcript: [{ id: "t1", speaker: "Ana", text: "Hola", isFinal: true, confidence: 1, timestamp: 0 }],
};

const PROGRESS: TrainingProgress = {
  totalSessions: 4,
  averageScore: 72,
  currentStreak: 2,
  weeklyGoal: 3,
  recentScores: [55, 82],
  skillTrends: { discovery: [60, 75], closing: [50, 40], rapport: [70, 70] },
  strengthAreas: ["discovery"],
  weaknessAreas: ["closing"],
};

const service = signedInService({
  respond: (request) => {
    if (request.url === "/api/user/settings") return { body: { settings: RECORD } };
    if (request.url === "/api/ai/prep-brief") {
      return { body: { brief: { suggestedOpening: "Hola", keyPoints: ["Precio"], objectionsToPrepare: ["Coste"], reminders: ["Sonreír"] } } };
    }
    if (request.url.startsWith("/api/training/progress")) return { body: { progress: PROGRESS } };
    if (request.url.startsWith("/api/training")) return { body: { trainingCalls: [] } };
    if (request.url.startsWith("/api/calls?")) return { body: { calls: [CALL] } };
    if (request.url === "/api/calls/c1") return { body: { call: CALL } };
    if (request.url.startsWith("/api/calendar/events")) return { body: { events: [], warnings: [] } };
    return { status: 404, body: { error: "No encontrado" } };
  },
});

describe("screens in Spanish", () => {
  it("checks what it is meant to: an English text is found", () => {
    const root = document.createElement("div");
    root.innerHTML = `<p>Guardar</p><button aria-label="Close"></button>`;
    expect(strayEnglish(root)).toEqual(["Close"]);
  });

  it.each(["Asistente", "Integraciones", "Sistema", "Cuenta"])("settings, tab %s, holds no stray English", async (tab) => {
    const store = (options: ConstructorParameters<typeof SettingsStore>[1]) =>
      new SettingsStore({ load: async () => RECORD, save: async (changes) => ({ ...RECORD, ...changes }) }, options);
    const view = renderInSpanish(<SettingsScreen makeStore={store} loadDevices={async () => []} readVersion={async () => "1.0.0"} />);
    fireEvent.click(await screen.findByRole("tab", { name: new RegExp(tab) }));
    // Open every closed section so its body is checked too.
    for (const header of view.container.querySelectorAll<HTMLButtonElement>("button[aria-expanded='false']")) fireEvent.click(header);
    expect(strayEnglish(view.container)).toEqual([]);
  });

  it("settings shows its own load failure text in Spanish", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const failing = (options: ConstructorParameters<typeof SettingsStore>[1]) =>
      new SettingsStore({ load: async () => Promise.reject(new Error("")), save: async () => RECORD }, options);
    renderInSpanish(<SettingsScreen makeStore={failing} loadDevices={async () => []} readVersion={async () => "1.0.0"} />);
    expect(await screen.findByRole("alert")).toHaveTextContent("No se pudo cargar la configuración");
  });

  it.each<[string, string, string]>([
    ["home", "/", "Enviar propuesta"],
    ["the library", "/library", "Demo con Acme"],
    ["the call page", "/call/c1", "Presupuesto acordado"],
  ])("%s, beside the sidebar, holds no stray English", async (_screen, path, loaded) => {
    const view = renderInSpanish(
      <>
        <Sidebar callActive={false} />
        <Routes>
          <Route path="/" element={<HomeDashboard />} />
          <Route path="/library" element={<CallLibraryScreen />} />
          <Route path="/call/:id" element={<CallDetailScreen />} />
        </Routes>
      </>,
      path,
    );
    await screen.findAllByText(loaded);
    for (const fold of view.container.querySelectorAll<HTMLButtonElement>("button[aria-expanded='false']")) fireEvent.click(fold);
    expect(service.server.requests.length).toBeGreaterThan(0);
    expect(strayEnglish(view.container)).toEqual([]);
  });

  it("onboarding holds no stray English", async () => {
    const view = renderInSpanish(<OnboardingScreen onComplete={async () => {}} onSkip={() => {}} />);
    await screen.findAllByRole("button");
    expect(strayEnglish(view.container)).toEqual([]);
  });

  it("the live call screen, before and during a call, holds no stray English", async () => {
    const ENTRY = { id: "t1", speaker: "spk_1", text: "how much does it cost, I need approval", isFinal: true, confidence: 1, timestamp: 0 };
    let controller: ScriptedController | undefined;
    const view = renderInSpanish(
      <Routes>
        <Route
          path="/call"
          element={
            <LiveCallScreen
              createController={(callbacks) => {
                controller = scriptedController(callbacks, { goals: [{ id: "g1", content: "Cerrar el trato", completed: false }] });
                controller.getSpeakerLabel = () => "Ana";
                return controller;
              }}
            />
          }
        />
      </Routes>,
      "/call",
    );
    await screen.findByText("Hola", { exact: false });
    expect(strayEnglish(view.container)).toEqual([]);

    act(() =>
      controller!.update({
        isRecording: true,
        duration: 65,
        userTalkPercentage: 40,
        goals: [
          { id: "g1", content: "Cerrar el trato", completed: true, completedAt: Date.now() },
          { id: "g2", content: "Fijar la demo", completed: false },
        ],
        actionItems: [{ id: "a1", content: "Enviar propuesta", completed: false, source: "manual", createdAt: 1 }],
        coaching: { message: "Pregunta por el plazo", context: "Van bien", callHealth: 72, momentum: "neutral", coachingType: "strategic_nudge", suggestedQuestion: "¿Cuándo?" },
        transcript: [ENTRY],
      }),
    );
    act(() => controller!.callbacks.onTranscriptUpdate?.(ENTRY));
    await screen.findAllByTestId("signal-alert");
    for (const toggle of view.container.querySelectorAll<HTMLButtonElement>("button[aria-expanded='false']")) fireEvent.click(toggle);
    expect(strayEnglish(view.container)).toEqual([]);
  });

  it("the command palette holds no stray English", async () => {
    renderInSpanish(<CommandPalette open onOpenChange={() => {}} />);
    fireEvent.change(await screen.findByRole("combobox"), { target: { value: "zzzz" } });
    await screen.findByText("No results found.");
    expect(strayEnglish(document.body)).toEqual([]);
  });

  it("the practice dashboard holds no stray English", async () => {
    const view = renderInSpanish(<PracticeDashboard />, "/training");
    await screen.findAllByLabelText("En alza");
    expect(strayEnglish(view.container)).toEqual([]);
  });
});
