// The live controller as the app runs it: the core's call engine and journal, the update-restart
// hold, and the real Service API.
import { authTokens } from "../auth/token-store";
import { setCallHold } from "../shell/app-lifecycle";
import { coreCallCommands } from "../shell/call-commands";
import { coreJournalCommands } from "../shell/call-journal";
import type { CallControllerFactory } from "../shell/call-controller";
import { readCaptureOtherSide } from "../settings/other-side-setting";
import { serviceCallApi } from "./call-service-api";
import { LiveCallController } from "./live-call-controller";

export const createLiveCallController: CallControllerFactory = (callbacks, context) =>
  new LiveCallController({
    ...callbacks,
    commands: coreCallCommands,
    api: serviceCallApi,
    isAuthenticated: () => Boolean(authTokens.current()),
    journal: coreJournalCommands,
    account: context?.account ?? (() => null),
    hold: setCallHold,
    otherSide: readCaptureOtherSide,
  });
