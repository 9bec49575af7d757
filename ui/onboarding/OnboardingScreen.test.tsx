import "../shell/testing/dom-gaps";
import { signedInService } from "../shell/testing/signed-in-service";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { I18nextProvider } from "react-i18next";
import { MemoryRouter } from "react-router-dom";
import { LocationProbe } from "../shell/testing/render-app";
import { englishI18n } from "../shell/testing/shell-texts";
import { OnboardingScreen } from "./OnboardingScreen";

const service = signedInService({ token: "tok-onboarding" });

beforeEach(async () => {
  service.server.respond((request) => ({ body: { settings: JSON.parse(request.body || "{}") } }));
});

function renderOnboarding(onComplete = vi.fn(async () => {})) {
  const onSkip = vi.fn();
  render(
    <I18nextProvider i18n={englishI18n()}>
      <MemoryRouter>
        <OnboardingScreen onComplete={onComplete} onSkip={onSkip} />
        <LocationProbe />
      </MemoryRouter>
    </I18nextProvider>,
  );
  return { onComplete, onSkip };
}

const click = (name: string) => fireEvent.click(screen.getByRole("button", { name }));
const type = (placeholder: string, value: string) =>
  fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });
const patches = () => service.server.requests.filter((r) => r.method === "PATCH").map((r) => JSON.parse(r.body));

async function fillToLastStep() {
  expect(screen.getByRole("button", { name: "Continue" })).toBeDisabled();
  type("e.g., Acme Corp", "   ");
  expect(screen.getByRole("button", { name: "Continue" })).toBeDisabled();
  type("e.g., Acme Corp", "  Acme  ");
  click("Continue");
  await screen.findByPlaceholderText("e.g., We sell project management software for construction teams...");
  type("e.g., We sell project management software for construction teams...", "Software");
  click("Continue");
  await screen.findByPlaceholderText("Competitor 1");
  click("Continue");
  await screen.findByPlaceholderText("e.g., 50% faster implementation");
  type("e.g., 50% faster implementation", "Fast");
  click("Add value prop");
  type("e.g., 24/7 support", "   ");
}

describe("OnboardingScreen", () => {
  it("saves once however often Complete Setup is pressed, then offers a practice call that opens it", async () => {
    const { onComplete } = renderOnboarding();
    await fillToLastStep();
    expect(screen.getByText("1 key value propositions")).toBeInTheDocument();
    const complete = screen.getByRole("button", { name: "Complete Setup" });
    fireEvent.click(complete);
    fireEvent.click(complete);
    expect(await screen.findByText("You're all set!")).toBeInTheDocument();
    expect(patches()).toEqual([{ productContext: { company: "Acme", product: "Software", competitors: [], valueProps: ["Fast"] } }]);

    const tryIt = await screen.findByRole("button", { name: "Try a Practice Call" }, { timeout: 4000 });
    fireEvent.click(tryIt);
    fireEvent.click(tryIt);
    expect(onComplete).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId("location")).toHaveTextContent("/call?mode=training&scenario=skeptical&difficulty=easy");
  }, 15_000);

  it("keeps the form and lets the user retry after a failed save", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    service.server.respond(() => ({ status: 500, body: { error: "down" } }));
    renderOnboarding();
    await fillToLastStep();
    click("Complete Setup");
    expect(await screen.findByRole("alert")).toHaveTextContent("Failed to save. Please try again.");
    expect(screen.getByRole("button", { name: "Complete Setup" })).toBeEnabled();

    service.server.respond((request) => ({ body: { settings: JSON.parse(request.body) } }));
    click("Complete Setup");
    expect(await screen.findByText("You're all set!")).toBeInTheDocument();
    expect(patches()).toHaveLength(2);
  }, 15_000);

  it("comes back to the form with the error when the account still has no context afterwards", async () => {
    renderOnboarding(vi.fn(async () => {})); // the screen stays: the refreshed record still says no context
    await fillToLastStep();
    click("Complete Setup");
    fireEvent.click(await screen.findByRole("button", { name: "Try a Practice Call" }, { timeout: 4000 }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Failed to save. Please try again.");
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(screen.getByRole("button", { name: "Complete Setup" })).toBeEnabled();
    await waitFor(() => expect(screen.getByTestId("location")).toHaveTextContent(/^\/$/));
  }, 15_000);

  it("skips without saving", () => {
    const { onSkip } = renderOnboarding();
    click("Skip for now");
    expect(onSkip).toHaveBeenCalled();
    expect(patches()).toEqual([]);
  });
});
