import { act, fireEvent, renderHook, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { signedInService } from "../shell/testing/signed-in-service";
import type { CallRecord } from "../api/calls";
import { PINNED_CALLS_KEY } from "./pinned-calls";
import { renderReview } from "./testing/render-review";
import { useDebouncedValue } from "./use-debounced-value";

// Rendering whole screens is slow on a busy machine; the ceiling only guards against hangs.
vi.setConfig({ testTimeout: 30_000 });

const service = signedInService();
beforeEach(() => localStorage.clear());

const hoursAgo = (hours: number) => new Date(Date.now() - hours * 3_600_000).toISOString();
const CALLS: CallRecord[] = [
  { id: "a", title: "Acme discovery", startedAt: hoursAgo(0.5), duration: 75, dealHealth: 82, summary: { overview: "Budget agreed" }, actionItems: [{ id: "x", content: "Send", completed: false, source: "manual", createdAt: 1 }] },
  { id: "b", title: "", startedAt: hoursAgo(24 * 20), status: "COMPLETED", dealHealth: 0 },
  { id: "c", title: "Globex demo", startedAt: hoursAgo(24 * 3), summary: { overview: "Integrations" } },
];

describe("the call library", () => {
  it("lists pinned calls first, the rest by day, with totals and badges", async () => {
    localStorage.setItem(PINNED_CALLS_KEY, '["c"]');
    service.server.respond(() => ({ body: { calls: CALLS } }));
    renderReview("/library");
    const list = await screen.findByTestId("call-list");
    expect(screen.getByText("3 calls · 1 pending actions")).toBeInTheDocument();
    expect(within(list).getAllByRole("link").map((card) => card.dataset.callId)).toEqual(["c", "a", "b"]);
    expect(screen.getByText("Pinned (1)")).toBeInTheDocument();
    expect(screen.getByText("Untitled Call")).toBeInTheDocument();
    expect(screen.getByText("50%")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: /Needs Review/ })).toHaveTextContent("1");
    expect(service.server.requests[0].url).toBe("/api/calls?limit=100");
  });

  it("filters as the user types and says when nothing matches", async () => {
    service.server.respond(() => ({ body: { calls: CALLS } }));
    renderReview("/library");
    await screen.findByTestId("call-list");
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "untitled" } });
    expect(within(screen.getByTestId("call-list")).getAllByRole("link").map((card) => card.dataset.callId)).toEqual(["b"]);
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "nothing like it" } });
    expect(screen.getByText("No calls found")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Clear search" }));
    expect(screen.getByRole("searchbox")).toHaveValue("");
    expect(within(screen.getByTestId("call-list")).getAllByRole("link")).toHaveLength(3);
    expect(service.server.requests.filter((request) => request.url.includes("search"))).toHaveLength(0);
  });

  it("keeps a focused card that still matches, and takes the others out of reach while filtered", async () => {
    localStorage.setItem(PINNED_CALLS_KEY, '["c"]');
    service.server.respond(() => ({ body: { calls: CALLS } }));
    renderReview("/library");
    const list = await screen.findByTestId("call-list");
    const card = (id: string) => list.querySelector<HTMLElement>(`[data-call-id="${id}"]`)!;
    const acme = card("a");
    acme.focus();
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "acme" } });
    expect(card("a")).toBe(acme);
    expect(acme).toHaveFocus();
    expect(within(list).getAllByRole("link").map((shown) => shown.dataset.callId)).toEqual(["a"]);
    for (const id of ["b", "c"]) expect(card(id)).not.toBeVisible();
    // The Pinned section has nothing left to show; the day group counts only what it shows.
    expect(screen.queryByText(/Pinned/)).not.toBeVisible();
    expect(screen.getByRole("button", { name: /Today/ })).toHaveTextContent("Today (1)");
    // Tab goes from the card to what follows the list, past the hidden cards.
    await userEvent.tab();
    expect(document.activeElement?.closest("[data-call-id]")).toBe(acme);
    await userEvent.tab();
    await userEvent.tab();
    expect(list.contains(document.activeElement)).toBe(false);

    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "" } });
    expect(within(list).getAllByRole("link").map((shown) => shown.dataset.callId)).toEqual(["c", "a", "b"]);
    expect(screen.getByText("Pinned (1)")).toBeVisible();
  });

  it("deletes after confirmation and forgets the pin", async () => {
    localStorage.setItem(PINNED_CALLS_KEY, '["a","gone-elsewhere"]');
    let calls = CALLS;
    service.server.respond((request) => {
      if (request.method === "DELETE") {
        calls = calls.filter((call) => call.id !== "a");
        return { body: { success: true } };
      }
      return { body: { calls } };
    });
    renderReview("/library");
    const card = (await screen.findAllByRole("link")).find((element) => element.dataset.callId === "a")!;
    fireEvent.click(within(card).getByRole("button", { name: "Delete call" }));
    const dialog = screen.getByRole("dialog");
    expect(dialog).toHaveTextContent('Are you sure you want to delete "Acme discovery"?');
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await waitFor(() => expect(screen.queryByText("Acme discovery")).toBeNull());
    expect(JSON.parse(localStorage.getItem(PINNED_CALLS_KEY)!)).toEqual(["gone-elsewhere"]);
  });

  it("moves its relative times on while the page stays open", async () => {
    vi.useFakeTimers({ toFake: ["Date", "setInterval", "clearInterval"] });
    try {
      service.server.respond(() => ({ body: { calls: [{ ...CALLS[0], startedAt: new Date(Date.now() - 10_000).toISOString() }] } }));
      renderReview("/library");
      const card = await screen.findByRole("link");
      expect(card).toHaveTextContent("just now");
      act(() => vi.advanceTimersByTime(3 * 60_000));
      expect(card).toHaveTextContent("3m ago");
    } finally {
      vi.useRealTimers();
    }
  });

  it("shows the load error with a way to try again", async () => {
    service.server.respond(() => ({ status: 500, body: { error: "Database unavailable" } }));
    renderReview("/library");
    expect(await screen.findByRole("alert")).toHaveTextContent("Database unavailable");
    expect(screen.getByText("Your library is empty")).toBeInTheDocument();
    service.server.respond(() => ({ body: { calls: CALLS } }));
    fireEvent.click(screen.getByRole("button", { name: "Try Again" }));
    expect(await screen.findByText("Acme discovery")).toBeInTheDocument();
  });
});

describe("the search debounce", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("settles 500 ms after the last keystroke, each keystroke restarting the wait", () => {
    const { result, rerender } = renderHook(({ value }) => useDebouncedValue(value, 500), { initialProps: { value: "" } });
    rerender({ value: "a" });
    act(() => vi.advanceTimersByTime(400));
    rerender({ value: "ac" });
    act(() => vi.advanceTimersByTime(499));
    expect(result.current).toBe("");
    act(() => vi.advanceTimersByTime(1));
    expect(result.current).toBe("ac");
    rerender({ value: "" });
    expect(result.current).toBe("ac");
    act(() => vi.advanceTimersByTime(500));
    expect(result.current).toBe("");
  });
});
