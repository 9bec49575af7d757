import "../shell/testing/dom-gaps";
import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { I18nextProvider } from "react-i18next";
import { MemoryRouter } from "react-router-dom";
import type { UserSettings } from "../api/settings";
import { AuthProvider } from "../auth/auth-context";
import { AuthSession } from "../auth/auth-session";
import { TokenStore } from "../auth/token-store";
import { createQueryClient } from "../shell/query-client";
import { queryKeys } from "../shell/query-keys";
import { englishI18n } from "../shell/testing/shell-texts";
import { MODE_PRESETS } from "./mode-presets";
import { SettingsScreen } from "./SettingsScreen";
import { SettingsStore, type SettingsApi } from "./settings-store";

const RECORD: UserSettings = {
  defaultGoals: ["Goal 1"],
  aiPreferences: { detectBuyingSignals: true, detectObjections: true, suggestActions: true, autoSummarize: true, trackTalkTime: true },
  productContext: { company: "", product: "CRM", competitors: ["Rival"] },
  advancedMode: { enabled: true, activePreset: "custom", agentRole: "Deal Desk", systemPrompt: "Mine", outputInstructions: "Out" },
};

/** The service as the store sees it, kept in memory so the timers can be faked around it. */
function memoryApi(record: UserSettings = RECORD, loadError?: Error) {
  let stored = structuredClone(record);
  const saves: Array<Partial<UserSettings>> = [];
  const api: SettingsApi = {
    load: async () => {
      if (loadError) throw loadError;
      return stored;
    },
    save: async (changes) => {
      saves.push(structuredClone(changes));
      stored = { ...stored, ...changes };
      return stored;
    },
  };
  return { api, saves };
}

function renderScreen(api: SettingsApi, client: QueryClient = createQueryClient()) {
  const session = new AuthSession({ tokens: new TokenStore(), validate: async () => null });
  session.store.update({ user: { id: "u1", name: "Ada", email: "ada@example.com" }, token: "t", isInitialized: true });
  return render(
    <QueryClientProvider client={client}>
    <I18nextProvider i18n={englishI18n()}>
      <AuthProvider session={session}>
        <MemoryRouter>
          <SettingsScreen
            makeStore={(options) => new SettingsStore(api, options)}
            loadDevices={async () => [{ id: "Built-in", name: "Built-in", is_default: true }]}
            readVersion={async () => "1.2.3"}
          />
        </MemoryRouter>
      </AuthProvider>
    </I18nextProvider>
    </QueryClientProvider>,
  );
}

const openSection = (title: string) => fireEvent.click(screen.getByRole("button", { name: new RegExp(title) }));

afterEach(() => vi.useRealTimers());

describe("SettingsScreen", () => {
  it("saves the product context once, a second after the last keystroke", async () => {
    const { api, saves } = memoryApi();
    renderScreen(api);
    const company = await screen.findByPlaceholderText("Your company name");
    vi.useFakeTimers();
    for (const text of ["A", "Ac", "Acm", "Acme"]) {
      fireEvent.change(company, { target: { value: text } });
      act(() => void vi.advanceTimersByTime(500));
    }
    expect(saves).toEqual([]);
    await act(async () => void vi.advanceTimersByTime(500));
    expect(saves).toEqual([{ productContext: { company: "Acme", product: "CRM", competitors: ["Rival"] } }]);
  });

  it("sends the typing at once when the screen is left within that second, and shares the saved record", async () => {
    const { api, saves } = memoryApi();
    const client = createQueryClient();
    const view = renderScreen(api, client);
    const company = await screen.findByPlaceholderText("Your company name");
    vi.useFakeTimers();
    fireEvent.change(company, { target: { value: "Acme" } });
    view.unmount();
    await act(async () => void vi.advanceTimersByTime(5000));
    expect(saves).toEqual([{ productContext: { company: "Acme", product: "CRM", competitors: ["Rival"] } }]);
    // Other screens read the settings through the shared cache: a call opened now gets the new record.
    expect(client.getQueryData<UserSettings>(queryKeys.settings.user)?.productContext?.company).toBe("Acme");
  });

  it("keeps a template's config when its prompt is focused and left without typing", async () => {
    const { api, saves } = memoryApi({ ...RECORD, advancedMode: { ...RECORD.advancedMode!, activePreset: "support", ...MODE_PRESETS.support } });
    renderScreen(api);
    await screen.findByPlaceholderText("Your company name");
    openSection("Advanced Mode");
    const prompt = screen.getByLabelText("System Prompt");
    fireEvent.focus(prompt);
    fireEvent.blur(prompt);
    await waitFor(() => expect(saves).toHaveLength(1));
    expect(saves[0].advancedMode?.activePreset).toBe("support");
  });

  it("saves adding and removing a competitor like typing", async () => {
    const { api, saves } = memoryApi();
    renderScreen(api);
    await screen.findByPlaceholderText("Competitor 1");
    vi.useFakeTimers();
    fireEvent.click(screen.getByRole("button", { name: "Add Competitor" }));
    await act(async () => void vi.advanceTimersByTime(1000));
    fireEvent.click(screen.getByRole("button", { name: "Remove Competitor 1" }));
    await act(async () => void vi.advanceTimersByTime(1000));
    expect(saves.map((save) => save.productContext?.competitors)).toEqual([["Rival", ""], [""]]);
  });

  it("shows the load failure with the fallback goals", async () => {
    const { api } = memoryApi(RECORD, new Error("Service down"));
    vi.spyOn(console, "error").mockImplementation(() => {});
    renderScreen(api);
    expect(await screen.findByRole("alert")).toHaveTextContent("Service down");
    openSection("Default Goals");
    expect(screen.getByText("Qualify budget and timeline")).toBeInTheDocument();
    expect(screen.getByText("Default Call Goals")).toBeInTheDocument();
  });

  it("adds goals up to ten, then hides the field", async () => {
    const { api, saves } = memoryApi({ ...RECORD, defaultGoals: Array.from({ length: 9 }, (_, i) => `Goal ${i + 1}`) });
    renderScreen(api);
    await screen.findByPlaceholderText("Your company name");
    openSection("Default Goals");
    const field = screen.getByPlaceholderText("Add a default goal...");
    fireEvent.change(field, { target: { value: "  Close  " } });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(saves).toHaveLength(1));
    expect(saves[0].defaultGoals?.at(-1)).toBe("Close");
    expect(screen.queryByPlaceholderText("Add a default goal...")).not.toBeInTheDocument();
    expect(screen.getByText("(10/10)")).toBeInTheDocument();
  });

  it("saves a chosen template with the user's texts kept aside", async () => {
    const { api, saves } = memoryApi();
    renderScreen(api);
    await screen.findByPlaceholderText("Your company name");
    openSection("Advanced Mode");
    fireEvent.click(within(screen.getByRole("radiogroup")).getByRole("radio", { name: /Support/ }));
    await waitFor(() => expect(saves).toHaveLength(1));
    expect(saves[0]).toEqual({
      advancedMode: {
        enabled: true,
        activePreset: "support",
        agentRole: "Support Assistant",
        ...MODE_PRESETS.support,
        customSnapshot: { agentRole: "Deal Desk", systemPrompt: "Mine", outputInstructions: "Out" },
      },
    });
  });

  it("marks the assistant tab while the product context is incomplete", async () => {
    const { api } = memoryApi();
    renderScreen(api);
    await screen.findByPlaceholderText("Your company name");
    const assistantTab = screen.getByRole("tab", { name: /Assistant/ });
    expect(within(assistantTab).getByLabelText("Add your company and product")).toBeInTheDocument();
    expect(await screen.findByText("Zub v1.2.3")).toBeInTheDocument();
  });
});
