import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { installFakeBridge, type FakeBridge } from "./testing/fake-bridge";
import { renderApp } from "./testing/render-app";

let host: FakeBridge;
const alice = { id: "u-alice", name: "Alice", email: "a@x.io", hasProductContext: true };

beforeEach(() => {
  localStorage.clear();
  host = installFakeBridge();
});
afterEach(() => host.uninstall());

async function signedInApp(path = "/", state?: unknown) {
  const app = renderApp({ path, state });
  await act(() => app.session.initialize());
  act(() => app.session.completeSignIn("tok", alice));
  await screen.findByRole("navigation", { name: "Main" });
  return app;
}

const location = () => screen.getByTestId("location").textContent;
const palette = () => screen.queryByRole("dialog", { name: "Command palette" });

describe("keyboard shortcuts", () => {
  it("number keys and R navigate, unless typed into a text field", async () => {
    const user = userEvent.setup();
    await signedInApp();
    await user.keyboard("3");
    expect(location()).toBe("/library");
    expect(await screen.findByRole("heading", { name: "LIBRARY" })).toBeInTheDocument();
    await user.keyboard("r");
    expect(location()).toBe("/call");
    await user.keyboard("{Meta>}r{/Meta}{Control>}f{/Control}");
    expect(location()).toBe("/call");
    expect(screen.queryByRole("dialog")).toBeNull();

    const field = document.createElement("input");
    document.body.append(field);
    await user.click(field);
    await user.keyboard("3f/");
    expect(field).toHaveValue("3f/");
    expect(location()).toBe("/call");
    expect(screen.queryByRole("dialog")).toBeNull();
    field.remove();
  });

  it.each(["r", "R", "2"])("%s on the record screen keeps the meeting it was opened for", async (key) => {
    const user = userEvent.setup();
    const state = { meetingContext: { meetingTitle: "Demo with Acme", attendeeNames: ["Ana"] } };
    await signedInApp("/call", state);
    await user.keyboard(key);
    expect(location()).toBe("/call");
    expect(JSON.parse(screen.getByTestId("location").dataset.state ?? "null")).toEqual(state);
  });

  it("F and the sidebar button open the feedback dialog", async () => {
    const user = userEvent.setup();
    await signedInApp();
    await user.keyboard("f");
    expect(await screen.findByRole("dialog", { name: "Send Feedback" })).toBeInTheDocument();
    screen.getByRole("button", { name: "Bug Report" }).focus();
    await user.keyboard("3{Meta>}k{/Meta}");
    expect(location()).toBe("/");
    expect(palette()).toBeNull();
    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await user.click(screen.getByRole("button", { name: "Feedback (F)" }));
    expect(await screen.findByRole("dialog", { name: "Send Feedback" })).toBeInTheDocument();
  });
});

describe("command palette", () => {
  it("Cmd+K toggles it, Ctrl+K and / open it, Escape closes it", async () => {
    const user = userEvent.setup();
    await signedInApp();
    await user.keyboard("{Meta>}k{/Meta}");
    expect(palette()).toBeInTheDocument();
    expect(screen.getByPlaceholderText("Type a command or search...")).toHaveFocus();
    await user.keyboard("{Meta>}k{/Meta}");
    await waitFor(() => expect(palette()).toBeNull());
    await user.keyboard("/");
    expect(palette()).toBeInTheDocument();
    expect(screen.getByPlaceholderText("Type a command or search...")).toHaveValue("");
    await user.keyboard("{Escape}");
    await waitFor(() => expect(palette()).toBeNull());
    await user.keyboard("{Control>}k{/Control}");
    expect(palette()).toBeInTheDocument();
  });

  it("filters by letters in order, hides empty groups and says when nothing matches", async () => {
    const user = userEvent.setup();
    await signedInApp();
    await user.keyboard("/");
    await user.keyboard("lib");
    const dialog = palette()!;
    expect(within(dialog).getAllByRole("option").map((option) => option.textContent)).toEqual(["Call Library⌘L"]);
    expect(within(dialog).getByText("Actions")).not.toBeVisible();
    await user.clear(screen.getByPlaceholderText("Type a command or search..."));
    await user.keyboard("zzq");
    expect(within(dialog).getByText("No results found.")).toBeInTheDocument();
    await user.click(within(dialog).getByRole("button", { name: "Clear search" }));
    expect(within(dialog).getAllByRole("option")).toHaveLength(8);
  });

  it("walks the list with arrows and Tab, wrapping, and runs the chosen entry", async () => {
    const user = userEvent.setup();
    await signedInApp("/settings");
    await user.keyboard("/");
    const selected = () => palette()!.querySelector('[aria-selected="true"]')?.textContent;
    expect(selected()).toBe("Go to Home⌘H");
    await user.keyboard("{ArrowUp}");
    expect(selected()).toBe("Search Calls⌘F");
    await user.keyboard("{Tab}");
    expect(selected()).toBe("Go to Home⌘H");
    await user.keyboard("{Tab}{Tab}{Shift>}{Tab}{/Shift}{ArrowDown}");
    expect(selected()).toBe("Call Library⌘L");
    await user.keyboard("{Enter}");
    await waitFor(() => expect(palette()).toBeNull());
    expect(location()).toBe("/library");
  });

  it("the entry for the record screen, chosen there, keeps the meeting it was opened for", async () => {
    const user = userEvent.setup();
    const state = { meetingContext: { meetingTitle: "Demo with Acme", attendeeNames: ["Ana"] } };
    await signedInApp("/call", state);
    await user.keyboard("/");
    await user.click(screen.getByRole("option", { name: /Start Recording/ }));
    await waitFor(() => expect(palette()).toBeNull());
    expect(location()).toBe("/call");
    expect(JSON.parse(screen.getByTestId("location").dataset.state ?? "null")).toEqual(state);
  });

  it("an action entry closes the palette and changes nothing else", async () => {
    const user = userEvent.setup();
    await signedInApp("/training");
    await user.keyboard("/");
    await user.keyboard("todo");
    await user.click(screen.getByRole("option", { name: /Add Todo/ }));
    await waitFor(() => expect(palette()).toBeNull());
    expect(location()).toBe("/training");
    await user.keyboard("/");
    expect(screen.getByPlaceholderText("Type a command or search...")).toHaveValue("");
  });
});

describe("sidebar", () => {
  it("marks the current item and lights the Record item while a call is live", async () => {
    await signedInApp("/library");
    const record = screen.getByRole("link", { name: "Record (2)" });
    expect(screen.getByRole("link", { name: "Library (3)" })).toHaveAttribute("aria-current", "page");
    expect(record).not.toHaveAttribute("data-live");

    const steps: Array<[unknown, boolean]> = [
      [{ type: "connecting" }, false],
      [{ type: "connected" }, true],
      [{ type: "paused" }, true],
      [{ type: "transcript", segment: {} }, true],
      [{ type: "stopped" }, false],
      [{ type: "connected" }, true],
      [{ type: "error", message: "x" }, false],
      ["junk", false],
    ];
    for (const [payload, live] of steps) {
      act(() => host.emit("call-event", payload));
      expect(record.hasAttribute("data-live")).toBe(live);
    }
  });

  it("shows the user's picture in the avatar link to Settings", async () => {
    const user = userEvent.setup();
    const app = await signedInApp();
    act(() => app.session.completeSignIn("tok", { ...alice, id: "u-2", imageUrl: "https://img.example/a.png" }));
    const avatar = await screen.findByRole("img", { name: "Alice" });
    expect(avatar).toHaveAttribute("src", "https://img.example/a.png");
    await user.click(avatar);
    expect(location()).toBe("/settings");
  });
});
