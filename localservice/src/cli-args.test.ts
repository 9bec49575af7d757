import { describe, expect, it } from "vitest";
import { DEFAULT_DATA_DIR, parseArgs } from "./cli-args.js";

describe("parseArgs", () => {
  it.each([
    ["no arguments", [], {}, { kind: "serve", port: 47800, dataDir: DEFAULT_DATA_DIR, seed: false, extraOrigins: [] }],
    ["the port variable", [], { ZUB_LOCALSERVICE_PORT: "5000" }, { port: 5000 }],
    ["--port over the variable", ["--port", "6000"], { ZUB_LOCALSERVICE_PORT: "5000" }, { port: 6000 }],
    ["--port=", ["--port=0"], {}, { port: 0 }],
    ["an in-memory store and seed", ["--data-dir", ":memory:", "--seed"], {}, { dataDir: ":memory:", seed: true }],
    ["extra origins", ["--allow-origin", "http://localhost:5173", "--allow-origin", "http://a"], {}, { extraOrigins: ["http://localhost:5173", "http://a"] }],
  ])("serves with %s", (_name, argv, env, expected) => {
    expect(parseArgs(argv, env)).toMatchObject(expected);
  });

  it("reads publish-release", () => {
    expect(parseArgs(["publish-release", "--file", "/tmp/x.tar.gz", "--version", "1.2.3", "--target", "darwin", "--arch", "aarch64", "--notes", "Hi"], {})).toMatchObject({
      kind: "publish-release",
      file: "/tmp/x.tar.gz",
      version: "1.2.3",
      target: "darwin",
      arch: "aarch64",
      notes: "Hi",
    });
  });

  it.each([
    [["--port", "http"], /not a port/],
    [["--port", "70000"], /not a port/],
    [["--colour"], /Unknown option --colour/],
    [["--port"], /needs a value/],
    [["launch"], /Unknown command/],
    [["publish-release", "--file", "x"], /needs --file and --version/],
  ])("refuses %j", (argv, message) => {
    expect(() => parseArgs(argv, {})).toThrow(message);
  });
});
