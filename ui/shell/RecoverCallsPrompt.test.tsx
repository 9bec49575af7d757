import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { I18nextProvider } from "react-i18next";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { afterEach, describe, expect, it, vi } from "vitest";
import { APIError } from "../api/api-error";
import { i18n } from "../i18n/i18n";
import type { JournalCommands, JournalSummary } from "./call-journal";
import { RecoverCallsPrompt, type RecoveryDeps } from "./RecoverCallsPrompt";

const journals: JournalSummary[] = [
  { key: "call-1", kind: "call", created_at: "2026-03-02T10:00:00Z", updated_at: "2026-03-02T10:20:00Z", segment_count: 3, title: "New Call" },
  { key: "call-gone", kind: "call", created_at: "2026-03-01T10:00:00Z", updated_at: "2026-03-01T10:05:00Z", segment_count: 1, title: null },
];

function renderPrompt() {
  const log: string[] = [];
  const journal: JournalCommands = {
    note: async () => undefined,
    list: async (account) => (log.push(`list ${account}`), journals),
    read: async (_account, key) => ({ key, kind: "call", streams: [], segments: [], markers: [], note: null }),
    markSaved: async (_account, key) => void log.push(`marked ${key}`),
  };
  const deps: RecoveryDeps = {
    journal,
    api: {
      saveCall: async (id) => {
        log.push(`save ${id}`);
        if (id === "call-gone") throw new APIError("Call not found", 404);
      },
      savePractice: async () => undefined,
    },
    analyze: async (summary) => void log.push(`analyze ${summary.key}`),
  };
  render(
    <I18nextProvider i18n={i18n}>
      <MemoryRouter initialEntries={["/"]}>
        <RecoverCallsPrompt account="user-1" deps={deps} />
        <Routes>
          <Route path="/" element={<h1>HOME</h1>} />
          <Route path="/call/:id" element={<h1>CALL DETAIL</h1>} />
        </Routes>
      </MemoryRouter>
    </I18nextProvider>,
  );
  return log;
}

afterEach(() => vi.restoreAllMocks());

describe("recovering unsaved calls after sign-in", () => {
  it("saves a recovered call, offers its analysis, and says plainly when the server no longer has one", async () => {
    const user = userEvent.setup();
    const log = renderPrompt();
    expect(await screen.findByRole("heading", { name: "Recover unsaved call" })).toBeTruthy();
    // Each call's count of lines, in the form its number takes.
    expect(screen.getByText(/· 3 lines$/)).toBeTruthy();
    expect(screen.getByText(/· 1 line$/)).toBeTruthy();
    const [first, second] = screen.getAllByRole("button", { name: "Recover" });
    await user.click(second);
    expect(await screen.findByText(/no longer on the server/)).toBeTruthy();
    await user.click(first);
    await user.click(await screen.findByRole("button", { name: "Analyze call" }));
    expect(await screen.findByRole("heading", { name: "CALL DETAIL" })).toBeTruthy();
    expect(log).toEqual(["list user-1", "save call-gone", "save call-1", "marked call-1", "analyze call-1"]);
  });

  it("keeps every journal when the user says not now", async () => {
    const user = userEvent.setup();
    const log = renderPrompt();
    await user.click(await screen.findByRole("button", { name: "Not now" }));
    expect(screen.queryByRole("heading", { name: "Recover unsaved call" })).toBeNull();
    expect(log).toEqual(["list user-1"]);
  });
});
