import { afterEach, describe, expect, it } from "vitest";
import { otherSideSupport } from "./other-side";
import { installFakeBridge, type FakeBridge } from "./testing/fake-bridge";

describe("asking whether the other side can be captured", () => {
  let fake: FakeBridge;
  afterEach(() => fake.uninstall());

  it.each([
    ["supported, with the device", { supported: true, device: "Built-in Audio" }, { supported: true, device: "Built-in Audio" }],
    ["not supported", { supported: false, device: null }, { supported: false, device: null }],
    ["an answer that is not a record", "yes", { supported: false, device: null }],
  ])("reads %s", async (_case, answer, expected) => {
    fake = installFakeBridge();
    fake.handle("other_side_support", () => answer);
    await expect(otherSideSupport()).resolves.toEqual(expected);
  });
});
