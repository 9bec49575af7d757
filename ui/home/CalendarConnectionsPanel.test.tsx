import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { QueryClientProvider } from "@tanstack/react-query";
import { I18nextProvider } from "react-i18next";
import type { CalendarConnection } from "../api/calendar";
import type { Reply } from "../common/testing/loopback-server";
import { createQueryClient } from "../shell/query-client";
import { signedInService } from "../shell/testing/signed-in-service";
import { englishI18n } from "../shell/testing/shell-texts";
import { CalendarConnectionsPanel } from "./CalendarConnectionsPanel";

let connections: CalendarConnection[];
let connectReply: () => Promise<Reply>;
let disconnectReply: Reply;

const service = signedInService();

beforeEach(() => {
  connections = [{ provider: "google", email: "ana@work.com" }];
  connectReply = async () => ({ body: { authUrl: "https://consent.example/ms" } });
  disconnectReply = { body: { success: true } };
  service.server.respond((request) => {
    if (request.url === "/api/calendar/status") return { body: { connections } };
    if (request.url === "/api/calendar/connect") return connectReply();
    if (request.url.startsWith("/api/calendar/disconnect")) return disconnectReply;
    return { status: 404, body: { error: "Not found" } };
  });
  vi.spyOn(console, "error").mockImplementation(() => {});
});

function renderPanel() {
  const client = createQueryClient();
  render(
    <I18nextProvider i18n={englishI18n()}>
      <QueryClientProvider client={client}>
        <CalendarConnectionsPanel />
      </QueryClientProvider>
    </I18nextProvider>,
  );
  return client;
}

const row = (provider: string) => document.querySelector(`[data-provider="${provider}"]`) as HTMLElement;

describe("CalendarConnectionsPanel", () => {
  it("lists the providers with the connected account, and waits in the browser until the status lists the new one", async () => {
    const client = renderPanel();
    await screen.findByText("ana@work.com");
    expect(within(row("google")).getByRole("button", { name: "Disconnect" })).toBeInTheDocument();
    expect(within(row("microsoft")).getByText("Outlook and Microsoft 365")).toBeInTheDocument();
    expect(screen.getByText("Read-only access. We never modify your calendar.")).toBeInTheDocument();

    fireEvent.click(within(row("microsoft")).getByRole("button", { name: "Connect" }));
    expect(await within(row("microsoft")).findByText("Complete in browser…")).toBeInTheDocument();
    await vi.waitFor(() => expect(service.host.calls.some((c) => c.command === "plugin:opener|open_url")).toBe(true));
    expect(service.host.calls.find((c) => c.command === "plugin:opener|open_url")?.args).toEqual({ url: "https://consent.example/ms" });
    expect(JSON.parse(service.server.requests.find((r) => r.url === "/api/calendar/connect")!.body)).toEqual({ provider: "microsoft" });

    // The deep link marks the calendar entries stale; the fresh status ends the wait.
    connections = [...connections, { provider: "microsoft", email: "ana@outlook.com" }];
    await act(() => client.invalidateQueries({ queryKey: ["calendar"] }));
    expect(await within(row("microsoft")).findByRole("button", { name: "Disconnect" })).toBeInTheDocument();
    expect(within(row("microsoft")).queryByText("Complete in browser…")).toBeNull();
  });

  it("returns to Connect at once when the connect request fails, and disables every Connect while one is out", async () => {
    connections = [];
    let answer: (reply: Reply) => void = () => {};
    connectReply = () => new Promise((resolve) => (answer = resolve));
    renderPanel();
    fireEvent.click(await within(row("google")).findByRole("button", { name: "Connect" }));
    expect(await within(row("google")).findByText("Complete in browser…")).toBeInTheDocument();
    expect(within(row("microsoft")).getByRole("button", { name: "Connect" })).toBeDisabled();
    await vi.waitFor(() => expect(service.server.requests.some((r) => r.url === "/api/calendar/connect")).toBe(true));

    answer({ status: 500, body: { error: "Provider unavailable" } });
    expect(await within(row("google")).findByRole("button", { name: "Connect" })).toBeEnabled();
    expect(within(row("microsoft")).getByRole("button", { name: "Connect" })).toBeEnabled();
    expect(service.host.calls.some((c) => c.command === "plugin:opener|open_url")).toBe(false);
  });

  it.each([
    ["succeeds", { body: { success: true } }, [], "Connect"],
    ["fails", { status: 500, body: { error: "nope" } }, [{ provider: "google" as const, email: "ana@work.com" }], "Disconnect"],
  ])("disconnecting that %s sends the provider and shows the fresh state", async (_, reply, after, button) => {
    renderPanel();
    const disconnectButton = await within(row("google")).findByRole("button", { name: "Disconnect" });
    disconnectReply = reply;
    connections = after;
    fireEvent.click(disconnectButton);
    await vi.waitFor(() => expect(service.server.requests.some((r) => r.method === "DELETE")).toBe(true));
    expect(service.server.requests.find((r) => r.method === "DELETE")!.url).toBe("/api/calendar/disconnect?provider=google");
    expect(await within(row("google")).findByRole("button", { name: button })).toBeEnabled();
  });
});
