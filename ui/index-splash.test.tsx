import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { render } from "@testing-library/react";
import { expect, it } from "vitest";
import { SplashScreen } from "./auth/SplashScreen";

// The page draws the splash itself before the script runs, and the app's first render swaps in
// its own: any difference in how the two look shows as a jump on every start.
const page = new DOMParser().parseFromString(readFileSync(resolve(__dirname, "index.html"), "utf8"), "text/html");
const staticRoot = page.getElementById("root")?.innerHTML ?? "";

// Only what is drawn: the elements, their classes and drawing attributes, and their text.
const ANNOUNCED = ["role", "aria-label", "aria-hidden"];
function drawnShape(root: Element): string {
  const copy = root.cloneNode(true) as Element;
  for (const element of [copy, ...copy.querySelectorAll("*")]) for (const name of ANNOUNCED) element.removeAttribute(name);
  return copy.outerHTML;
}

it("draws the same splash in the page as the app's first render", () => {
  const holder = document.createElement("div");
  holder.innerHTML = staticRoot;
  expect(holder.children).toHaveLength(1);

  const { container } = render(<SplashScreen />);

  expect(drawnShape(holder.firstElementChild!)).toBe(drawnShape(container.firstElementChild!));
});

it("keeps the page's splash away from assistive technology, which hears the app's own", () => {
  const holder = document.createElement("div");
  holder.innerHTML = staticRoot;
  expect(holder.firstElementChild!.getAttribute("aria-hidden")).toBe("true");
  expect(holder.querySelector("[role]")).toBeNull();
});
