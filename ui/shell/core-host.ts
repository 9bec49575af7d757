// The core bridge lives below the Service API client and sign-in (in ui/bridge); the screens
// keep reaching it through the shell.
export * from "../bridge/core-host";
