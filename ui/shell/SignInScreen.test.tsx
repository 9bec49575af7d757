import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { installFakeBridge, type FakeBridge } from "../bridge/testing/fake-bridge";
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
    expect(opened).toEqual(["https://zub.example/desktop-auth"]);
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
});
