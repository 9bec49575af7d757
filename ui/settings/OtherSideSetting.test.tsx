import { fireEvent, render, screen } from "@testing-library/react";
import { I18nextProvider } from "react-i18next";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { OtherSideSupport } from "../bridge/other-side";
import { englishI18n } from "../shell/testing/shell-texts";
import { OtherSideSetting } from "./OtherSideSetting";
import { OTHER_SIDE_STORAGE_KEY, readCaptureOtherSide } from "./other-side-setting";

function renderSetting(loadSupport: () => Promise<OtherSideSupport>) {
  return render(
    <I18nextProvider i18n={englishI18n()}>
      <OtherSideSetting loadSupport={loadSupport} />
    </I18nextProvider>,
  );
}

const supported = async () => ({ supported: true, device: "Built-in Audio Analog Stereo" });

afterEach(() => localStorage.clear());

describe("the setting to capture the other side of the call", () => {
  it.each([
    ["nothing stored", null, true],
    ["turned off", "off", false],
    ["turned on", "on", true],
    ["an unknown value", "maybe", true],
  ])("reads %s", async (_case, stored, checked) => {
    if (stored !== null) localStorage.setItem(OTHER_SIDE_STORAGE_KEY, stored);
    renderSetting(supported);
    await screen.findByTestId("other-side-support");
    expect(screen.getByRole("switch", { name: /Also capture the other side of the call/ })).toHaveAttribute("aria-checked", String(checked));
  });

  it("keeps the choice on this device, both ways", async () => {
    renderSetting(supported);
    await screen.findByTestId("other-side-support");
    const toggle = screen.getByRole("switch", { name: /Also capture the other side of the call/ });
    fireEvent.click(toggle);
    expect(readCaptureOtherSide()).toBe(false);
    expect(toggle).toHaveAttribute("aria-checked", "false");
    fireEvent.click(toggle);
    expect(readCaptureOtherSide()).toBe(true);
  });

  it.each([
    ["the device it would listen through", supported, "Listening through: Built-in Audio Analog Stereo"],
    ["the default output when the core names none", async () => ({ supported: true, device: null }), "Listening through: your default output"],
    ["that this computer offers none", async () => ({ supported: false, device: null }), "Not available on this computer: only your microphone is transcribed."],
  ])("says %s", async (_case, loadSupport, line) => {
    renderSetting(loadSupport);
    expect(await screen.findByTestId("other-side-support")).toHaveTextContent(line);
  });

  it("leaves the line out when the core cannot say", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    renderSetting(() => Promise.reject(new Error("Command other_side_support not found")));
    await vi.waitFor(() => expect(warn).toHaveBeenCalled());
    expect(screen.queryByTestId("other-side-support")).toBeNull();
    warn.mockRestore();
  });
});
