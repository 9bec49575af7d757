// The live controller as the app runs it: the core's call engine and the real Service API.
import { authTokens } from "../auth/token-store";
import { coreCallCommands } from "../shell/call-commands";
import type { CallControllerFactory } from "../shell/call-controller";
import { serviceCallApi } from "./call-service-api";
import { LiveCallController } from "./live-call-controller";

export const createLiveCallController: CallControllerFactory = (callbacks) =>
  new LiveCallController({
    ...callbacks,
    commands: coreCallCommands,
    api: serviceCallApi,
    isAuthenticated: () => Boolean(authTokens.current()),
  });
