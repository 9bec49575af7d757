import { afterEach, describe, expect, it } from "vitest";
import { startAtHomeRoute } from "./start-path";

describe("startAtHomeRoute", () => {
  afterEach(() => window.history.replaceState(null, "", "/"));

  it.each([
    ["/index.html", "/"],
    ["/index.html?from=link#top", "/?from=link#top"],
    ["/library", "/library"],
    ["/call/42", "/call/42"],
  ])("turns %s into %s", (opened, expected) => {
    window.history.replaceState({ kept: true }, "", opened);
    startAtHomeRoute();
    expect(`${window.location.pathname}${window.location.search}${window.location.hash}`).toBe(expected);
    expect(window.history.state).toEqual({ kept: true });
  });
});
