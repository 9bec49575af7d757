import "./testing/dom-gaps";
import { useState } from "react";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { I18nextProvider } from "react-i18next";
import { authTokens } from "../auth/token-store";
import { startLoopbackServer, type LoopbackServer } from "../common/testing/loopback-server";
import { FeedbackDialog } from "./FeedbackDialog";
import { installFakeBridge, type FakeBridge } from "./testing/fake-bridge";
import { englishI18n } from "./testing/shell-texts";

let server: LoopbackServer;
let host: FakeBridge;

beforeAll(async () => {
  server = await startLoopbackServer();
});
afterAll(() => server.close());
beforeEach(async () => {
  server.requests.length = 0;
  host = installFakeBridge({ serviceUrl: server.url });
  await authTokens.save("tok");
});
afterEach(async () => {
  await authTokens.clear();
  host.uninstall();
});

function Harness() {
  const [open, setOpen] = useState(false);
  return (
    <I18nextProvider i18n={englishI18n()}>
      <button onClick={() => setOpen(true)}>open feedback</button>
      <FeedbackDialog open={open} onOpenChange={setOpen} />
    </I18nextProvider>
  );
}

async function openDialog() {
  const user = userEvent.setup();
  render(<Harness />);
  await user.click(screen.getByRole("button", { name: "open feedback" }));
  await screen.findByRole("dialog", { name: "Send Feedback" });
  return user;
}

const field = () => screen.getByRole("textbox", { name: "Your feedback" });
const sendButton = () => screen.getByRole("button", { name: "Send Feedback" });

describe("FeedbackDialog", () => {
  it("starts on General, follows the category in its placeholder and refuses blank text", async () => {
    const user = await openDialog();
    expect(field()).toHaveFocus();
    expect(screen.getByRole("button", { name: "General" })).toHaveAttribute("aria-pressed", "true");
    expect(field()).toHaveAttribute("placeholder", "Share your thoughts...");
    await user.click(screen.getByRole("button", { name: "Bug Report" }));
    expect(field()).toHaveAttribute("placeholder", "Describe what happened and what you expected...");
    await user.type(field(), "    ");
    expect(sendButton()).toBeDisabled();
    expect(server.requests).toHaveLength(0);
  });

  it("sends the trimmed text, thanks the user, closes after 2 s and reopens empty", async () => {
    server.respond(() => ({ status: 201, body: { ok: true } }));
    const user = await openDialog();
    await user.click(screen.getByRole("button", { name: "Feature Request" }));
    await user.type(field(), "  Dark mode for the transcript  ");
    await user.click(sendButton());
    expect(await screen.findByText("Thanks for your feedback!")).toBeInTheDocument();
    expect(JSON.parse(server.requests[0].body)).toEqual({ category: "feature", message: "Dark mode for the transcript" });
    expect(server.requests[0].headers.authorization).toBe("Bearer tok");

    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull(), { timeout: 3000 });
    await user.click(screen.getByRole("button", { name: "open feedback" }));
    await screen.findByRole("dialog", { name: "Send Feedback" });
    expect(field()).toHaveValue("");
    expect(screen.getByRole("button", { name: "General" })).toHaveAttribute("aria-pressed", "true");
  });

  it("shows the server's reason on failure and keeps text and category for another try", async () => {
    server.respond(() => ({ status: 500, body: { error: "Feedback inbox is full" } }));
    const user = await openDialog();
    await user.click(screen.getByRole("button", { name: "Bug Report" }));
    await user.type(field(), "It crashed");
    await user.click(sendButton());
    expect(await screen.findByRole("alert")).toHaveTextContent("Feedback inbox is full");
    expect(field()).toHaveValue("It crashed");
    expect(screen.getByRole("button", { name: "Bug Report" })).toHaveAttribute("aria-pressed", "true");

    server.respond(() => ({ status: 200, body: {} }));
    await user.click(sendButton());
    expect(await screen.findByText("Thanks for your feedback!")).toBeInTheDocument();
    expect(server.requests).toHaveLength(2);
  });

  it("stays open while sending and shows its progress", async () => {
    let release: () => void = () => {};
    server.respond(() => new Promise((resolve) => (release = () => resolve({ status: 200, body: {} }))));
    const user = await openDialog();
    await user.type(field(), "hello");
    await user.click(sendButton());
    expect(await screen.findByRole("button", { name: "Sending..." })).toBeDisabled();
    await user.keyboard("{Escape}");
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    await waitFor(() => expect(server.requests).toHaveLength(1));
    release();
    expect(await screen.findByText("Thanks for your feedback!")).toBeInTheDocument();
  });

  it("says it needs a sign-in when there is no token", async () => {
    await authTokens.clear();
    const user = await openDialog();
    await user.type(field(), "hello");
    await user.click(sendButton());
    expect(await screen.findByRole("alert")).toHaveTextContent("Not authenticated");
  });
});
