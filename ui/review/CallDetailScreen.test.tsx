import { signedInService } from "../shell/testing/signed-in-service";
import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { type RecordedRequest, type Reply } from "../common/testing/loopback-server";
import type { CallRecord } from "../api/calls";
import type { ActionItem } from "../api/call-types";
import { navigate, renderReview } from "./testing/render-review";

// Rendering whole screens is slow on a busy machine; the ceiling only guards against hangs.
vi.setConfig({ testTimeout: 30_000 });

const service = signedInService();
let logged: string[];

beforeEach(async () => {
  logged = [];
  vi.spyOn(console, "error").mockImplementation((...parts: unknown[]) => void logged.push(parts.map(String).join(" ")));
});
afterEach(async () => {
  vi.restoreAllMocks();
});

const item = (id: string, completed = false): ActionItem => ({ id, content: `Item ${id}`, source: "ai_suggested", completed, createdAt: 1 });
const record = (id: string, extra: Partial<CallRecord> = {}): CallRecord => ({
  id,
  title: `Call ${id.toUpperCase()}`,
  status: "COMPLETED",
  startedAt: "2026-03-10T15:30:00Z",
  duration: 600,
  summary: { overview: `Overview of ${id}` },
  actionItems: [item("1"), item("2")],
  ...extra,
});

/** A reply the test hands over later, to put two requests in flight at once. */
function held() {
  let release: (reply: Reply) => void = () => {};
  const reply = new Promise<Reply>((resolve) => (release = resolve));
  return { reply, release: (value: Reply) => act(async () => release(value)) };
}

const sent = (method: string) =>
  service.server.requests.filter((request: RecordedRequest) => request.method === method).map((request) => JSON.parse(request.body || "null"));

describe("the call page", () => {
  it.each<[string, Reply, string]>([
    ["a call still being analysed", { body: { call: record("p", { status: "PROCESSING" }) } }, "Processing Your Call"],
    ["a refusal shows the server's reason", { status: 404, body: { error: "Call not found. It may have been deleted." } }, "Call not found. It may have been deleted."],
    ["an answer without a call", { body: {} }, "Call not found"],
  ])("shows %s", async (_name, reply, text) => {
    service.server.respond(() => reply);
    renderReview("/call/p");
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.queryByText("Overview of p")).toBeNull();
  });

  it.each([
    [250, "100%", "100/100", "Hot Lead"],
    [-30, "0%", "0/100", "Cold Lead"],
    [64.6, "65%", "65/100", "Warm Lead"],
  ])("shows a health of %s within its range: %s, %s, %s", async (dealHealth, outcome, figure, rating) => {
    service.server.respond(() => ({ body: { call: record("h", { dealHealth }) } }));
    renderReview("/call/h");
    const lead = await screen.findByTestId("lead-qualification");
    expect(lead).toHaveTextContent(figure);
    expect(lead).toHaveTextContent(rating);
    expect(screen.getByTestId("outcome-bar")).toHaveTextContent(outcome);
  });

  it("never shows an earlier call's late answer on the next call's page", async () => {
    const first = held();
    service.server.respond((request) => (request.url === "/api/calls/a" ? first.reply : { body: { call: record("b") } }));
    renderReview("/call/a");
    await waitFor(() => expect(service.server.requests).toHaveLength(1));
    act(() => navigate("/call/b"));
    expect(await screen.findByRole("heading", { name: "Call B" })).toBeInTheDocument();
    await first.release({ body: { call: record("a") } });
    expect(screen.queryByText("Call A")).toBeNull();
    expect(screen.getByText("Overview of b")).toBeInTheDocument();
  });

  it("sends two quick ticks one after the other, each built on the last", async () => {
    const firstPatch = held();
    let patches = 0;
    service.server.respond((request) => {
      if (request.method === "PATCH") return ++patches === 1 ? firstPatch.reply : { body: { call: {} } };
      return { body: { call: record("t") } };
    });
    renderReview("/call/t");
    fireEvent.click(await screen.findByRole("checkbox", { name: "Item 1" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Item 2" }));
    await waitFor(() => expect(patches).toBe(1));
    // Not accepted yet: the first item still shows its old state.
    expect(screen.getByRole("checkbox", { name: "Item 1" })).toHaveAttribute("aria-checked", "false");
    await firstPatch.release({ body: { call: {} } });
    await waitFor(() => expect(screen.getByRole("checkbox", { name: "Item 2" })).toHaveAttribute("aria-checked", "true"));
    expect(sent("PATCH").map((body) => body.actionItems.map((entry: ActionItem) => entry.completed))).toEqual([
      [true, false],
      [true, true],
    ]);
    expect(screen.getByRole("checkbox", { name: "Item 1" })).toHaveAttribute("aria-checked", "true");
  });

  it("lets a title save wait for a running analysis, and keeps the call when the answer has none", async () => {
    const analysis = held();
    service.server.respond((request) => {
      if (request.url.endsWith("/analyze")) return analysis.reply;
      if (request.method === "PATCH") return { body: { call: {} } };
      return { body: { call: record("r") } };
    });
    renderReview("/call/r");
    fireEvent.click(await screen.findByRole("button", { name: "Reanalyze" }));
    fireEvent.click(screen.getByRole("button", { name: "Edit title" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Title" }), { target: { value: "  Renamed  " } });
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Title" }), { key: "Enter" });
    await waitFor(() => expect(service.server.requests.some((request) => request.url.endsWith("/analyze"))).toBe(true));
    expect(sent("PATCH")).toEqual([]);

    await analysis.release({ body: { summary: { overview: "new" } } });
    expect(await screen.findByRole("heading", { name: "Renamed" })).toBeInTheDocument();
    expect(sent("PATCH")).toEqual([{ title: "Renamed" }]);
    expect(screen.getByText("Overview of r")).toBeInTheDocument();
  });

  it("logs a refused tick and leaves the item as it was", async () => {
    service.server.respond((request) => (request.method === "PATCH" ? { status: 500, body: { error: "down" } } : { body: { call: record("f") } }));
    renderReview("/call/f");
    fireEvent.click(await screen.findByRole("checkbox", { name: "Item 1" }));
    await waitFor(() => expect(logged.some((line) => line.startsWith("Failed to update action item:"))).toBe(true));
    expect(screen.getByRole("checkbox", { name: "Item 1" })).toHaveAttribute("aria-checked", "false");
  });
});
