// Ticking off action items from the home screen. Each tick shows at once in every cached call
// list, and each call's updates go out one at a time. An update is built from the server's latest
// record of the call, read just before it is sent, never from the list on screen: that list may
// predate a change made on the call page (another tick, a re-analysis), and sending the whole
// `actionItems` array built from it would undo that change. The server's answer is written into
// every cached view of the call, and the lists are fetched again once every update has settled.
import type { QueryClient, QueryKey } from "@tanstack/react-query";
import type { ActionItem } from "../api/call-types";
import { getCall, updateCall, type CallRecord } from "../api/calls";
import { publishCall } from "../review/call-sync";
import { queryKeys } from "../shell/query-keys";

export type SendUpdate = (callId: string, changes: { actionItems: ActionItem[] }) => Promise<{ call?: CallRecord }>;
export type ReadCall = (callId: string) => Promise<{ call?: CallRecord }>;

export class ActionCompleter {
  private readonly queues = new Map<string, Promise<unknown>>();
  /** Ticked and not yet confirmed by a fresh list: shown as done even if a stale list arrives. */
  private readonly ticked = new Set<string>();
  private pending = 0;
  private readonly listeners = new Set<() => void>();
  private version = 0;

  constructor(
    private readonly client: QueryClient,
    private readonly listKey: QueryKey,
    private readonly send: SendUpdate = (id, changes) => updateCall(id, changes),
    private readonly read: ReadCall = (id) => getCall(id),
  ) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Changes whenever the set of ticked items does. */
  getVersion = (): number => this.version;

  /** The list as the user should see it: ticked items are done whatever the cache says. */
  overlay(calls: readonly CallRecord[]): CallRecord[] {
    if (this.ticked.size === 0) return calls as CallRecord[];
    return calls.map((call) => this.withTicks(call));
  }

  /** Completes one action item of one call; does nothing when either is not in the list. */
  async complete(callId: string, actionId: string): Promise<void> {
    const call = this.latestCall(callId);
    if (!call || !Array.isArray(call.actionItems) || !call.actionItems.some((item) => item?.id === actionId)) return;

    // A list fetch still under way could land after the tick and show the item open again.
    void this.client.cancelQueries({ queryKey: queryKeys.calls.all });
    this.ticked.add(actionId);
    this.pending += 1;
    this.changed();
    this.markInLists(callId, actionId, true);

    const previous = this.queues.get(callId) ?? Promise.resolve();
    const run = previous.then(() => this.sendLatest(callId));
    this.queues.set(callId, run.catch(() => undefined));
    try {
      await run;
    } catch (error) {
      console.error("[Zub] Could not complete the action item:", error);
      this.ticked.delete(actionId);
      this.markInLists(callId, actionId, false);
      this.changed();
    } finally {
      this.pending -= 1;
      if (this.pending === 0) {
        this.queues.clear();
        void this.refreshLists();
      }
    }
  }

  private async sendLatest(callId: string): Promise<void> {
    try {
      await this.sendOnce(callId);
    } catch {
      await this.sendOnce(callId);
    }
  }

  /** Built when it is this update's turn, not when it was asked for, from the server's record. */
  private async sendOnce(callId: string): Promise<void> {
    const { call: latest } = await this.read(callId);
    if (!latest || !Array.isArray(latest.actionItems)) throw new Error("The call or its action items are gone");
    const actionItems = this.withTicks(latest).actionItems ?? [];
    // The ticked item is already done on the server, or a re-analysis replaced it: nothing to send,
    // and sending the list anyway could only race a newer change.
    if (JSON.stringify(actionItems) === JSON.stringify(latest.actionItems)) {
      void publishCall(this.client, latest);
      return;
    }
    const { call: answered } = await this.send(callId, { actionItems });
    void publishCall(this.client, answered?.id === callId ? answered : { ...latest, actionItems });
  }

  private async refreshLists(): Promise<void> {
    await this.client.invalidateQueries({ queryKey: queryKeys.calls.all });
    // The fresh lists now hold every confirmed tick, unless another tick started meanwhile.
    if (this.pending === 0 && this.ticked.size > 0) {
      this.ticked.clear();
      this.changed();
    }
  }

  private latestCall(callId: string): CallRecord | undefined {
    const list = this.client.getQueryData<CallRecord[]>(this.listKey);
    return Array.isArray(list) ? list.find((call) => call?.id === callId) : undefined;
  }

  private withTicks(call: CallRecord): CallRecord {
    if (!Array.isArray(call.actionItems) || !call.actionItems.some((item) => this.ticked.has(item?.id))) return call;
    return {
      ...call,
      actionItems: call.actionItems.map((item) => (this.ticked.has(item.id) ? { ...item, completed: true } : item)),
    };
  }

  private markInLists(callId: string, actionId: string, completed: boolean): void {
    this.client.setQueriesData<CallRecord[]>({ queryKey: ["calls", "list"] }, (list) => {
      if (!Array.isArray(list)) return list;
      return list.map((call) =>
        call?.id === callId && Array.isArray(call.actionItems)
          ? { ...call, actionItems: call.actionItems.map((item) => (item?.id === actionId ? { ...item, completed } : item)) }
          : call,
      );
    });
  }

  private changed(): void {
    this.version += 1;
    this.listeners.forEach((listener) => listener());
  }
}
