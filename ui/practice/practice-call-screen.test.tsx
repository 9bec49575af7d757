// A practice call on the live call screen, run by the real engine over a scripted voice link.
import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeBridge, type FakeBridge } from "../shell/testing/fake-bridge";
import { LiveCallScreen } from "../live_call/LiveCallScreen";
import { PracticeCallController } from "./practice-call-controller";
import { FakePracticeApi, FakeVoice, fakeDeps } from "./testing/fake-voice";
import { renderPractice } from "./testing/render-practice";

let host: FakeBridge;
let api: FakePracticeApi;
let voice: FakeVoice;

beforeEach(() => {
  host = installFakeBridge();
  api = new FakePracticeApi();
  voice = new FakeVoice();
  vi.spyOn(console, "log").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => {
  host.uninstall();
  vi.restoreAllMocks();
});

it("runs a practice call with its own title and badge and opens the scored session", async () => {
  renderPractice("/call?mode=training", {
    "/call": (
      <LiveCallScreen
        training={{ scenario: "budget", difficulty: "hard" }}
        createController={({ onError, onCallComplete }) =>
          new PracticeCallController({ type: "budget", difficulty: "hard" }, fakeDeps(api, voice), { onError, onCallComplete })
        }
      />
    ),
    "/training/:id": <h1>SESSION</h1>,
  });

  expect(await screen.findByRole("heading", { name: "Practice Call" })).toBeInTheDocument();
  expect(screen.getByText("Practice your pitch with an AI-powered buyer")).toBeInTheDocument();
  expect(screen.getByTestId("training-badge")).toHaveTextContent("Budget-Focused • hard");
  expect(screen.queryByText("Transcription Language")).toBeNull();

  const user = userEvent.setup();
  await user.click(screen.getByRole("button", { name: "Start Recording" }));
  await waitFor(() => expect(screen.getByTestId("training-badge")).toHaveTextContent("Training Mode: Budget-Focused"));

  act(() => {
    voice.channel.open();
  });
  await waitFor(() => expect(voice.channel.sentTypes()).toEqual(["session.update"]));
  act(() => {
    voice.channel.receive({ type: "session.updated" });
    voice.channel.receive({ type: "response.audio_transcript.done", transcript: "Hi, what can I do for you?" });
  });
  expect(voice.channel.sentTypes()).toEqual(["session.update", "response.create"]);

  await user.click(screen.getByRole("button", { name: "End Call" }));
  await waitFor(() => expect(screen.getByTestId("location")).toHaveTextContent("/training/tc-1"));
  expect(api.saved[0].session.transcript.map((entry) => entry.text)).toEqual(["Hi, what can I do for you?"]);
}, 30_000);
