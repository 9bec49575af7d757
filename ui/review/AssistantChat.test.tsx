import "../shell/testing/dom-gaps";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { I18nextProvider } from "react-i18next";
import type { Reply } from "../common/testing/loopback-server";
import { installFakeBridge } from "../shell/testing/fake-bridge";
import { signedInService } from "../shell/testing/signed-in-service";
import { englishI18n } from "../shell/testing/shell-texts";
import { authTokens } from "../auth/token-store";
import { AssistantChat, type AssistantChatProps } from "./AssistantChat";

// Rendering whole screens is slow on a busy machine; the ceiling only guards against hangs.
vi.setConfig({ testTimeout: 30_000 });

const service = signedInService();
let logged: string[];

beforeEach(() => {
  logged = [];
  vi.spyOn(console, "error").mockImplementation((...parts: unknown[]) => void logged.push(parts.map(String).join(" ")));
});
afterEach(() => vi.restoreAllMocks());

const ERROR = "Sorry, something went wrong. Please try again.";

function openChat(props: Partial<AssistantChatProps> = {}) {
  const view = render(
    <I18nextProvider i18n={englishI18n()}>
      <AssistantChat mode="call" callId="c-1" {...props} />
    </I18nextProvider>,
  );
  fireEvent.click(screen.getByRole("button", { name: "Open AI chat" }));
  return { ...view, input: screen.getByRole("textbox", { name: props.placeholder ?? "Ask anything..." }) };
}

function ask(input: HTMLElement, text: string) {
  fireEvent.change(input, { target: { value: text } });
  fireEvent.keyDown(input, { key: "Enter" });
}

const bubbles = () => screen.getAllByRole("listitem").map((bubble) => [bubble.dataset.testid?.replace(/\d+$/, "n"), bubble.textContent]);

describe("the assistant chat", () => {
  it("streams an answer split inside a character and renders it whole", async () => {
    const bytes = new TextEncoder().encode("## Señales\n- **Presupuesto**: 5 000 €");
    service.server.respond(() => ({ chunks: [bytes.slice(0, 14), bytes.slice(14, bytes.length - 2), bytes.slice(bytes.length - 2)] }));
    const { input } = openChat();
    ask(input, "  ¿Señales?  ");
    await waitFor(() => expect(screen.getByRole("button", { name: "Send" })).toBeDisabled());
    await screen.findByText("Presupuesto");
    await waitFor(() => expect(bubbles()).toEqual([
      ["user-n", "¿Señales?"],
      ["assistant-n", "Señales•Presupuesto: 5 000 €"],
    ]));
    const body = JSON.parse(service.server.requests[0].body);
    expect(body.messages.map((message: { parts: Array<{ text: string }> }) => message.parts[0].text)).toEqual(["¿Señales?"]);
    expect(body).toMatchObject({ mode: "call", callId: "c-1", format: "text" });
    expect(input).toHaveValue("");
  });

  it.each<[string, () => Promise<void> | void, string]>([
    ["no token", () => authTokens.clear(), "Not authenticated"],
    ["a failure status", () => service.server.respond(() => ({ status: 503, body: { error: "busy" } })), "Chat request failed: 503"],
    [
      "an unreachable service",
      // A host pointing at a port nothing listens on, in place of the one the setup installed.
      () => void installFakeBridge({ serviceUrl: "http://127.0.0.1:9" }),
      "Chat error:",
    ],
  ])("shows the error text on %s, logs why and keeps it in the history", async (_name, arrange, reason) => {
    await arrange();
    const { input } = openChat();
    ask(input, "Budget?");
    await waitFor(() => expect(screen.getByText(ERROR)).toBeInTheDocument());
    expect(logged.find((line) => line.startsWith("Chat error:"))).toContain(reason);

    installFakeBridge({ serviceUrl: service.server.url });
    await authTokens.save("tok");
    service.server.respond(() => ({ body: "Fine.", contentType: "text/plain" }));
    ask(input, "Again?");
    await screen.findByText("Fine.");
    const history = JSON.parse(service.server.requests.at(-1)!.body).messages.map((message: { role: string; parts: Array<{ text: string }> }) => [message.role, message.parts[0].text]);
    expect(history).toEqual([["user", "Budget?"], ["assistant", ERROR], ["user", "Again?"]]);
  });

  it("sends nothing for blank text, Shift+Enter or Enter inside an input method's composition", async () => {
    const { input } = openChat();
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(input).toHaveValue("   ");
    fireEvent.change(input, { target: { value: "にほん" } });
    fireEvent.keyDown(input, { key: "Enter", isComposing: true });
    fireEvent.keyDown(input, { key: "Enter", keyCode: 229 });
    fireEvent.keyDown(input, { key: "Enter", shiftKey: true });
    expect(service.server.requests).toHaveLength(0);
    expect(input).toHaveValue("にほん");
  });

  it("numbers questions across every panel of the program and leaves callId out on the dashboard", async () => {
    service.server.respond(() => ({ body: "ok", contentType: "text/plain" }));
    const first = openChat();
    ask(first.input, "One");
    await screen.findByText("ok");
    const firstId = Number(screen.getAllByRole("listitem")[0].dataset.testid!.slice("user-".length));
    first.unmount();

    const second = openChat({ mode: "dashboard", callId: "ignored", suggestedQuestions: ["What sells?"] });
    fireEvent.click(screen.getByRole("button", { name: "What sells?" }));
    await screen.findByText("ok");
    expect(within(second.container).getAllByRole("listitem").map((bubble) => bubble.dataset.testid)).toEqual([
      `user-${firstId + 1}`,
      `assistant-${firstId + 1}`,
    ]);
    expect(JSON.parse(service.server.requests.at(-1)!.body)).not.toHaveProperty("callId");
  });

  it("cancels the answer in flight when the screen goes away, without an error", async () => {
    let release: (reply: Reply) => void = () => {};
    service.server.respond(() => new Promise<Reply>((resolve) => (release = resolve)));
    const { input, unmount } = openChat();
    ask(input, "Slow?");
    await waitFor(() => expect(service.server.requests).toHaveLength(1));
    unmount();
    release({ body: "late", contentType: "text/plain" });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(logged.filter((line) => line.startsWith("Chat error:"))).toEqual([]);
  });
});
