import { act, fireEvent, render, screen } from "@testing-library/react";
import { I18nextProvider } from "react-i18next";
import { guardLeaving, type LeaveRequest } from "../common/leave-guard";
import { i18n } from "../i18n/i18n";
import { installFakeBridge, type FakeBridge } from "../bridge/testing/fake-bridge";
import { AuthProvider } from "./auth-context";
import { AuthSession } from "./auth-session";
import { PendingSignInState } from "./sign-in-state";
import { SwitchAccountDialog } from "./SwitchAccountDialog";
import { TokenStore } from "./token-store";

const alice = { id: "u-alice", name: "Alice", email: "alice@x.io" };
const bob = { id: "u-bob", name: "Bob", email: "bob@x.io" };

let host: FakeBridge;
beforeEach(() => {
  host = installFakeBridge();
});
afterEach(() => host.uninstall());

/** Signed in as Alice, with a sign-in link for Bob waiting for the user's word. */
async function offerBob() {
  const signInState = new PendingSignInState();
  const session = new AuthSession({ tokens: new TokenStore(), signInState, validate: async () => bob });
  await act(() => session.initialize());
  act(() => session.completeSignIn("tok-alice", alice));
  render(
    <I18nextProvider i18n={i18n}>
      <AuthProvider session={session}>
        <SwitchAccountDialog />
      </AuthProvider>
    </I18nextProvider>,
  );
  await act(() => session.signInWithLink("tok-bob", signInState.begin()));
  return session;
}

describe("switching account from a sign-in link", () => {
  it.each([
    ["no screen guards leaving", false, "u-bob"],
    ["a recording call guards leaving", true, "u-alice"],
  ])("with %s, confirming leaves the account as %s until the guard lets it go", async (_case, guarded, userAfterConfirm) => {
    const asked: LeaveRequest[] = [];
    const unguard = guarded ? guardLeaving((request) => asked.push(request)) : () => {};
    const session = await offerBob();
    fireEvent.click(await screen.findByRole("button", { name: "Switch account" }));
    expect(session.store.getState().user?.id).toBe(userAfterConfirm);
    if (guarded) {
      expect(asked.map((request) => request.kind)).toEqual(["sign-out"]);
      const [request] = asked;
      act(() => (request.kind === "sign-out" ? request.proceed() : undefined));
      expect(session.store.getState().user?.id).toBe("u-bob");
    }
    unguard();
  });
});
