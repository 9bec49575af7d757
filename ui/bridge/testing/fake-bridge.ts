// A stand-in for the desktop host's globals in tests: commands answer from a table,
// events are raised by the test.
import type { HostBridge, HostConfig } from "../core-host";

export type CommandHandler = (args?: Record<string, unknown>) => unknown;

export interface FakeBridge {
  bridge: HostBridge;
  calls: Array<{ command: string; args?: Record<string, unknown> }>;
  handle(command: string, handler: CommandHandler): void;
  emit(event: string, payload: unknown): void;
  listenerCount(event: string): number;
  uninstall(): void;
}

export function installFakeBridge(config: Partial<HostConfig> = {}): FakeBridge {
  const handlers = new Map<string, CommandHandler>();
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const calls: FakeBridge["calls"] = [];
  let credential: string | null = null;

  // A working credential store by default; tests replace any command they care about.
  handlers.set("auth_token_get", () => credential);
  handlers.set("auth_token_set", (args) => {
    credential = String(args?.token);
  });
  handlers.set("auth_token_delete", () => {
    credential = null;
  });
  handlers.set("plugin:deep-link|get_current", () => null);
  handlers.set("plugin:opener|open_url", () => null);
  // No unsaved calls, and the lifecycle commands accepted, unless a test says otherwise.
  handlers.set("journal_list", () => []);
  handlers.set("call_hold_set", () => null);
  handlers.set("app_exit_ready", () => null);
  handlers.set("plugin:updater|mark_healthy", () => null);
  handlers.set("plugin:updater|failed_version", () => null);

  const bridge: HostBridge = {
    async invoke(command, args) {
      calls.push({ command, args });
      const handler = handlers.get(command);
      if (!handler) throw new Error(`Command ${command} not found`);
      return handler(args);
    },
    listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return () => set.delete(handler);
    },
    config: {
      serviceUrl: "http://127.0.0.1:9",
      realtimeUrl: "",
      calendarUrl: "",
      platform: "linux",
      arch: "x86_64",
      version: "0.4.2",
      ...config,
    },
  };
  window.__ZUB__ = bridge;

  return {
    bridge,
    calls,
    handle: (command, handler) => handlers.set(command, handler),
    emit: (event, payload) => listeners.get(event)?.forEach((handler) => handler(payload)),
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
    uninstall: () => {
      delete window.__ZUB__;
    },
  };
}
