import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { addExitSave, answerAppExit } from "./app-lifecycle";
import { installFakeBridge, type FakeBridge } from "./testing/fake-bridge";

let host: FakeBridge;
let release: () => void;

beforeEach(() => {
  host = installFakeBridge();
  host.handle("app_exit_ready", () => null);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  release = answerAppExit();
});
afterEach(() => {
  release();
  host.uninstall();
  vi.restoreAllMocks();
});

const readies = () => host.calls.filter((call) => call.command === "app_exit_ready").length;

describe("answering the app's quit", () => {
  it("answers at once when no call has anything to save", async () => {
    host.emit("app-exit-requested", { reason: "quit" });
    await vi.waitFor(() => expect(readies()).toBe(1));
  });

  it.each([
    ["saved", () => Promise.resolve()],
    ["failed", () => Promise.reject(new Error("503"))],
  ])("answers only once every save has settled, whether it %s", async (_, outcome) => {
    let settle!: () => void;
    const remove = addExitSave(() => new Promise<void>((resolve) => (settle = resolve)).then(outcome));
    host.emit("app-exit-requested", { reason: "restart" });
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(readies()).toBe(0);
    settle();
    await vi.waitFor(() => expect(readies()).toBe(1));
    remove();
  });
});
