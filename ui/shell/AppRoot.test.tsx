import { act, screen, waitFor } from "@testing-library/react";
import { useQueryClient } from "@tanstack/react-query";
import { useAuth } from "../auth/auth-context";
import userEvent from "@testing-library/user-event";
import type { UserRecord } from "../auth/user-record";
import { AuthSession } from "../auth/auth-session";
import { PendingSignInState } from "../auth/sign-in-state";
import { TokenStore } from "../auth/token-store";
import { installFakeBridge, type FakeBridge } from "./testing/fake-bridge";
import { renderApp } from "./testing/render-app";

let host: FakeBridge;
const alice: UserRecord = { id: "u-alice", name: "Alice", email: "a@x.io", hasProductContext: true };
const bob: UserRecord = { id: "u-bob", name: "Bob", email: "b@x.io", hasProductContext: true };

beforeEach(() => {
  localStorage.clear();
  host = installFakeBridge();
});
afterEach(() => host.uninstall());

describe("app root", () => {
  it("goes from the splash straight to the sign-in screen on an empty profile", async () => {
    renderApp();
    expect(screen.getByRole("status", { name: "Zub is starting" })).toBeInTheDocument();
    expect(await screen.findByRole("heading", { name: "Welcome back" })).toBeInTheDocument();
  });

  it("keeps the splash while a stored sign-in is checked, then opens the main view", async () => {
    host.handle("auth_token_get", () => "tok-stored");
    localStorage.setItem("zub_user", JSON.stringify(alice));
    let answer: ((user: UserRecord | null) => void) | null = null;
    renderApp({ validate: () => new Promise((resolve) => (answer = resolve)) });
    await waitFor(() => expect(answer).not.toBeNull());
    expect(screen.getByRole("status", { name: "Zub is starting" })).toBeInTheDocument();
    act(() => answer!(alice));
    expect(await screen.findByRole("heading", { name: "HOME" })).toBeInTheDocument();
  });

  it("signs in from the link the app was launched with, when it answers the sign-in the app started", async () => {
    const signInState = new PendingSignInState();
    const state = signInState.begin();
    host.handle("plugin:deep-link|get_current", () => [
      `zub://auth-callback?token=tok-link&user=${encodeURIComponent(encodeURIComponent(JSON.stringify({ id: "x" })))}&state=${state}`,
    ]);
    const validate = async (token: string) => (token === "tok-link" ? alice : null);
    renderApp({ session: new AuthSession({ tokens: new TokenStore(), validate, signInState }) });
    expect(await screen.findByRole("heading", { name: "HOME" })).toBeInTheDocument();
  });

  it("sends a user without a product context to onboarding until skipped, again after signing out", async () => {
    const user = userEvent.setup();
    const app = renderApp();
    await act(() => app.session.initialize());
    act(() => app.session.completeSignIn("tok", { ...alice, hasProductContext: false }));
    expect(await screen.findByRole("heading", { name: "ONBOARDING" })).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "skip" }));
    expect(await screen.findByRole("heading", { name: "HOME" })).toBeInTheDocument();

    act(() => app.session.logout());
    expect(await screen.findByRole("heading", { name: "Welcome back" })).toBeInTheDocument();
    act(() => app.session.completeSignIn("tok", { ...alice, hasProductContext: false }));
    expect(await screen.findByRole("heading", { name: "ONBOARDING" })).toBeInTheDocument();
  });

  it("shows calendar notices in the main view only, and drops one pending at sign-out", async () => {
    const user = userEvent.setup();
    const app = renderApp();
    await act(() => app.session.initialize());
    await waitFor(() => expect(host.listenerCount("deep-link://new-url")).toBe(1));

    await act(async () => {
      host.emit("deep-link://new-url", ["zub://calendar-connected?provider=google&email=a%40x.io"]);
      await new Promise((resolve) => setTimeout(resolve, 0)); // the handler works through its queue
    });
    expect(screen.queryByText(/Calendar connected/)).toBeNull();

    act(() => app.session.completeSignIn("tok", alice));
    expect(await screen.findByText("Google Calendar connected (a@x.io)")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.queryByText(/Calendar connected/)).toBeNull();

    await act(async () => {
      host.emit("deep-link://new-url", ["zub://calendar-error?error=access_denied"]);
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(await screen.findByRole("alert")).toHaveTextContent("Calendar access was denied. Please try again.");
    act(() => app.session.logout());
    await screen.findByRole("heading", { name: "Welcome back" });
    act(() => app.session.completeSignIn("tok", alice));
    await screen.findByRole("heading", { name: "HOME" });
    expect(screen.queryByText(/Calendar access/)).toBeNull();
  });

  it("rebuilds the main view and forgets cached data for another user", async () => {
    const app = renderApp({ path: "/library" });
    await act(() => app.session.initialize());
    act(() => app.session.completeSignIn("tok-a", alice));
    await screen.findByRole("heading", { name: "LIBRARY" });
    act(() => host.emit("call-event", { type: "connected" }));
    expect(screen.getByRole("link", { name: "Record (2)" })).toHaveAttribute("data-live");
    app.queryClient.setQueryData(["calls", "list", {}], { calls: [{ id: "alice-call" }] });

    act(() => app.session.completeSignIn("tok-b", bob));
    await waitFor(() => expect(screen.getByRole("link", { name: "Record (2)" })).not.toHaveAttribute("data-live"));
    expect(app.queryClient.getQueryData(["calls", "list", {}])).toBeUndefined();
    expect(JSON.parse(localStorage.getItem("zub_user")!).id).toBe("u-bob");
  });

  it("never draws the new user next to the previous user's cached data", async () => {
    const frames: Array<[string | undefined, unknown]> = [];
    function Probe() {
      const { user } = useAuth();
      frames.push([user?.id, useQueryClient().getQueryData(["calls", "list", {}])]);
      return null;
    }
    const app = renderApp({ children: <Probe /> });
    await act(() => app.session.initialize());
    act(() => app.session.completeSignIn("tok-a", alice));
    await screen.findByRole("heading", { name: "HOME" });
    act(() => void app.queryClient.setQueryData(["calls", "list", {}], { calls: [{ id: "alice-call" }] }));

    act(() => app.session.completeSignIn("tok-b", bob));
    await screen.findByRole("heading", { name: "HOME" });
    expect(frames.filter(([id, data]) => id === "u-bob" && data !== undefined)).toEqual([]);
  });
});
