import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { installFakeBridge, type FakeBridge } from "../bridge/testing/fake-bridge";
import { AuthSession } from "../auth/auth-session";
import { PendingSignInState } from "../auth/sign-in-state";
import { TokenStore } from "../auth/token-store";
import type { TokenCheck } from "../auth/validate-token";
import { renderApp } from "./testing/render-app";

let host: FakeBridge;
let opened: string[];

beforeEach(() => {
  localStorage.clear();
  host = installFakeBridge({ serviceUrl: "https://zub.example" });
  opened = [];
  host.handle("plugin:opener|open_url", (args) => void opened.push(String(args?.url)));
});
afterEach(() => host.uninstall());

async function signInScreen() {
  renderApp();
  await screen.findByRole("heading", { name: "Welcome back" });
  return userEvent.setup();
}

const primary = () => screen.getByRole("button", { name: /Sign in with your account|Opening browser/ });

describe("SignInScreen", () => {
  it("opens the sign-in page and waits in its opening state, sign-up link still active", async () => {
    const user = await signInScreen();
    await user.click(primary());
    expect(opened).toEqual([expect.stringMatching(/^https:\/\/zub\.example\/desktop-auth\?state=[\w-]+$/)]);
    expect(primary()).toBeDisabled();
    expect(primary()).toHaveTextContent("Opening browser");
    expect(screen.getByText("Complete sign-in in your browser, then return here.")).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Sign up for free" }));
    expect(opened).toHaveLength(2);
  });

  it("shows an error and returns to idle when the browser cannot be opened", async () => {
    host.handle("plugin:opener|open_url", () => {
      throw new Error("no browser");
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    const user = await signInScreen();
    await user.click(primary());
    expect(await screen.findByRole("alert")).toHaveTextContent("Failed to open login page");
    await waitFor(() => expect(primary()).toBeEnabled());
    expect(screen.queryByText("Complete sign-in in your browser, then return here.")).toBeNull();
    vi.restoreAllMocks();
  });

  it("opens the terms and the privacy policy", async () => {
    const user = await signInScreen();
    const footer = screen.getByText(/By signing in, you agree to our/);
    await user.click(within(footer).getByRole("button", { name: "Terms" }));
    await user.click(within(footer).getByRole("button", { name: "Privacy Policy" }));
    expect(opened).toEqual(["https://zub.example/terms", "https://zub.example/privacy"]);
  });

  it("works outside the desktop app too, with a clear error", async () => {
    host.uninstall();
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const user = await signInScreen();
    await user.click(primary());
    expect(await screen.findByRole("alert")).toHaveTextContent("Failed to open login page");
    vi.restoreAllMocks();
  });

  it.each<[string, TokenCheck, boolean]>([
    ["a link the service refuses is dropped", { kind: "refused" }, false],
    ["a link that could not be checked can be tried again", { kind: "unreachable", error: new Error("offline") }, true],
  ])("%s", async (_case, firstAnswer, offersRetry) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const answers: TokenCheck[] = [firstAnswer, { kind: "valid", user: { id: "u1", name: "Ann", hasProductContext: true } }];
    const checkLink = vi.fn(async () => answers.shift()!);
    const signInState = new PendingSignInState();
    const session = new AuthSession({ tokens: new TokenStore(), checkLink, signInState });
    renderApp({ session });
    await screen.findByRole("heading", { name: "Welcome back" });
    // The link answers a sign-in this app started.
    const state = signInState.begin();
    await act(async () => {
      host.emit("deep-link://new-url", [`zub://auth-callback?token=t1&user=${encodeURIComponent('{"id":"u1"}')}&state=${state}`]);
    });
    await waitFor(() => expect(checkLink).toHaveBeenCalledTimes(1));
    const retry = () => screen.queryByRole("button", { name: "Try again" });
    if (!offersRetry) {
      expect(retry()).toBeNull();
      return;
    }
    expect(await screen.findByText(/could not reach the service to finish/)).toBeInTheDocument();
    await userEvent.setup().click(retry()!);
    expect(await screen.findByRole("heading", { name: "HOME" })).toBeInTheDocument();
    expect(checkLink).toHaveBeenLastCalledWith("t1");
  });
});
