import { improveFieldText } from "./prompt-improver";

const input = { text: "Be helpful", type: "system_prompt" as const, context: "", language: "en" };

describe("improving a prompt", () => {
  it("uses the improved text while the field still holds what was sent, and leaves out an empty role", async () => {
    const call = vi.fn(async () => ({ improved: "Be very helpful" }));
    await expect(improveFieldText(input, () => "Be helpful", call)).resolves.toBe("Be very helpful");
    expect(call).toHaveBeenCalledWith({ ...input, context: undefined });
  });

  it.each([
    ["an empty answer", "   ", "Be helpful"],
    ["an answer that is not text", 42, "Be helpful"],
    ["a field edited meanwhile", "Be very helpful", "Be helpful, and brief"],
  ])("fails on %s", async (_case, improved, fieldNow) => {
    await expect(improveFieldText(input, () => fieldNow, async () => ({ improved }))).rejects.toThrow();
  });
});
