import { installFakeBridge, type FakeBridge } from "../shell/testing/fake-bridge";
import { chooseSavePath } from "./save-file";

let host: FakeBridge;
beforeEach(() => {
  host = installFakeBridge();
});
afterEach(() => host.uninstall());

describe("the save dialog", () => {
  it.each([
    ["en", { title: "Save", acceptLabel: "_Save", cancelLabel: "_Cancel", filterName: "Markdown files" }],
    ["es", { title: "Guardar", acceptLabel: "_Guardar", cancelLabel: "_Cancelar", filterName: "Archivos Markdown" }],
  ] as const)("speaks the UI language (%s)", async (language, words) => {
    host.handle("save_file_dialog", () => "/home/ada/call.md");
    await expect(chooseSavePath("call.md", language)).resolves.toBe("/home/ada/call.md");
    expect(host.calls.at(-1)?.args).toEqual({ suggestedName: "call.md", pattern: "*.md", ...words });
  });

  it.each([null, ""])("reads a cancelled dialog (%j) as no path", async (answer) => {
    host.handle("save_file_dialog", () => answer);
    await expect(chooseSavePath("call.md", "en")).resolves.toBeNull();
  });
});
