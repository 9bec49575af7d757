import { PINNED_CALLS_KEY, readPinnedCalls, writePinnedCalls } from "./pinned-calls";

describe("the pinned-calls store", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => vi.restoreAllMocks());

  it.each<[string, string | null, string[]]>([
    ["nothing stored", null, []],
    ["an array of ids", '["a","b"]', ["a", "b"]],
    ["not JSON", "{oops", []],
    ["an object", '{"a":true}', []],
    ["a string", '"a"', []],
    ["null", "null", []],
    ["an array holding a number", '["a",1]', []],
    ["an array holding null", "[null]", []],
  ])("reads %s", (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(PINNED_CALLS_KEY, stored);
    expect([...readPinnedCalls()]).toEqual(expected);
  });

  it("writes the whole set, and logs a refused write without throwing", () => {
    writePinnedCalls(new Set(["x", "y"]));
    expect(localStorage.getItem(PINNED_CALLS_KEY)).toBe('["x","y"]');

    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const full = { setItem: () => { throw new DOMException("full", "QuotaExceededError"); } } as unknown as Storage;
    expect(() => writePinnedCalls(new Set(["z"]), full)).not.toThrow();
    expect(logged).toHaveBeenCalledWith("[App] Failed to save pinned calls:", expect.any(DOMException));
  });
});
