// The host's platform services live with the core bridge (ui/bridge); the screens keep reaching
// them through the shell.
export * from "../bridge/platform-services";
