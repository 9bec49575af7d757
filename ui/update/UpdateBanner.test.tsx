import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, type FakeBridge } from "../bridge/testing/fake-bridge";
import { i18n } from "../i18n/i18n";
import type { UpdaterHost } from "./host-updater";
import { UpdateBanner, shownVersion } from "./UpdateBanner";
import { UpdateController } from "./update-controller";

describe("shownVersion", () => {
  it.each([
    ["0.5.0", "0.5.0"],
    ["v0.5.0", "0.5.0"],
    ["vv1", "v1"],
  ])("%s shows as %s", (version, shown) => expect(shownVersion(version)).toBe(shown));
});

describe("UpdateBanner", () => {
  function setup(download: UpdaterHost["downloadAndInstall"]) {
    const host: UpdaterHost = {
      check: vi.fn(async () => ({ rid: 1, version: "v0.5.0", body: "Fixes", currentVersion: "0.4.2" })),
      downloadAndInstall: vi.fn(download),
      restart: vi.fn(async () => undefined),
    };
    const controller = new UpdateController({ host, log: () => undefined });
    render(<UpdateBanner controller={controller} />);
    return { controller, host };
  }

  it("offers the update, shows progress, and a failure with Retry", async () => {
    let emit: Parameters<UpdaterHost["downloadAndInstall"]>[1] = () => undefined;
    let fail: (error: Error) => void = () => undefined;
    const { controller } = setup(
      (_update, onEvent) =>
        new Promise<void>((_resolve, reject) => {
          emit = onEvent;
          fail = reject;
        }),
    );
    expect(screen.queryByText("Update Available")).toBeNull();
    await act(() => controller.checkForUpdate());
    expect(screen.getByText("Update Available")).toBeTruthy();
    expect(screen.getByText("v0.5.0")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: /Download & Install/ }));
    act(() => {
      emit({ event: "Started", data: { contentLength: 4 } });
      emit({ event: "Progress", data: { chunkLength: 1 } });
    });
    expect(screen.getByText("Downloading... 25%")).toBeTruthy();
    expect(screen.queryByRole("button", { name: /Download/ })).toBeNull();

    await act(async () => fail(new Error("bad signature")));
    expect(await screen.findByText("Update Failed")).toBeTruthy();
    expect(screen.getByRole("button", { name: /Retry/ })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(controller.getState().status).toBe("idle");
  });

  it.each([
    { language: "en", title: "The update did not start", text: /^Zub 0\.5\.0 could not start on this computer/ },
    { language: "es", title: "La actualización no se inició", text: /^Zub 0\.5\.0 no pudo iniciarse en este equipo/ },
  ])("tells in $language that a new version did not start, until dismissed", async ({ language, title, text }) => {
    await act(() => i18n.changeLanguage(language));
    try {
      const host: UpdaterHost = {
        check: vi.fn(async () => null),
        downloadAndInstall: vi.fn(async () => undefined),
        restart: vi.fn(async () => undefined),
        failedVersion: vi.fn(async () => "v0.5.0"),
      };
      const controller = new UpdateController({ host, log: () => undefined });
      render(<UpdateBanner controller={controller} />);
      let stop = () => undefined as unknown;
      await act(async () => {
        stop = controller.start();
      });
      expect(screen.getByRole("status", { name: title })).toBeTruthy();
      expect(screen.getByText(text)).toBeTruthy();
      fireEvent.click(screen.getByRole("button", { name: language === "es" ? "Descartar" : "Dismiss" }));
      expect(controller.getState().fellBackFrom).toBeNull();
      stop();
    } finally {
      await act(() => i18n.changeLanguage("en"));
    }
  });

  describe("once installed", () => {
    let bridge: FakeBridge;
    afterEach(() => bridge.uninstall());

    it.each([
      { call: "no call", events: [], shown: "Installing... Restarting shortly" },
      { call: "a call in progress", events: [{ type: "connected" }], shown: "Installed. Zub restarts once your call is saved" },
      { call: "a call that has stopped", events: [{ type: "connected" }, { type: "stopped" }], shown: "Installing... Restarting shortly" },
    ])("says when the app restarts with $call", async ({ events, shown }) => {
      bridge = installFakeBridge();
      const { controller } = setup(async (_update, onEvent) => onEvent({ event: "Finished" }));
      await act(() => controller.checkForUpdate());
      for (const payload of events) act(() => bridge.emit("call-event", payload));
      fireEvent.click(screen.getByRole("button", { name: /Download & Install/ }));
      expect(await screen.findByText(shown)).toBeTruthy();
    });
  });
});
