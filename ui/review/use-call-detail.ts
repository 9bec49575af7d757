// One call page's data and its changes. The page is keyed by the call id, so a late answer for
// an earlier call lands on a page that is gone. The changes run one after another: each is built
// from the call as the server last accepted it, so two quick ticks never undo each other, and a
// title save or a tick waits for a running analysis instead of being overwritten by it. Every
// change the server accepts is written into the cached call lists too, so Home and the library
// never build their next change from a record older than this page's.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState } from "react";
import { analyzeCall, getCall, updateCall, type CallRecord } from "../api/calls";
import type { ActionItem } from "../api/call-types";
import { publishCall } from "./call-sync";

export interface CallDetailState {
  call: CallRecord | null;
  loading: boolean;
  error: string | null;
  reanalyzing: boolean;
}

export function toggledItems(items: readonly ActionItem[], itemId: string): ActionItem[] {
  return items.map((item) => (item.id === itemId ? { ...item, completed: !item.completed } : item));
}

export function useCallDetail(id: string) {
  const [state, setState] = useState<CallDetailState>({ call: null, loading: true, error: null, reanalyzing: false });
  const callRef = useRef<CallRecord | null>(null);
  const alive = useRef(true);
  const queue = useRef<Promise<void>>(Promise.resolve());
  const analyses = useRef(0);
  const client = useQueryClient();

  /** Takes a record the server accepted: shown here and written into every cached view. */
  const setCall = useCallback(
    (call: CallRecord) => {
      callRef.current = call;
      void publishCall(client, call);
      if (alive.current) setState((current) => ({ ...current, call }));
    },
    [client],
  );

  useEffect(() => {
    alive.current = true;
    getCall(id)
      .then(({ call }) => {
        if (!alive.current) return;
        callRef.current = call ?? null;
        setState((current) => ({ ...current, call: call ?? null, loading: false, error: null }));
      })
      .catch((error: unknown) => {
        if (!alive.current) return;
        const message = error instanceof Error && error.message ? error.message : "Failed to load call";
        setState((current) => ({ ...current, loading: false, error: message }));
      });
    return () => {
      alive.current = false;
    };
  }, [id]);

  /** Runs `change` after every change queued before it; a failure ends only that change. */
  const enqueue = useCallback((change: () => Promise<void>) => {
    const run = queue.current.then(change);
    queue.current = run.catch(() => undefined);
    return run;
  }, []);

  const toggleActionItem = useCallback(
    (itemId: string) =>
      enqueue(async () => {
        const current = callRef.current;
        if (!current) return;
        const actionItems = toggledItems(current.actionItems ?? [], itemId);
        try {
          const { call } = await updateCall(id, { actionItems });
          setCall(call?.id === id ? call : { ...(callRef.current ?? current), actionItems });
        } catch (error) {
          console.error("Failed to update action item:", error);
        }
      }),
    [enqueue, id, setCall],
  );

  const saveTitle = useCallback(
    (edited: string) => {
      const title = edited.trim();
      if (title === "") return Promise.resolve();
      return enqueue(async () => {
        try {
          const { call } = await updateCall(id, { title });
          if (call?.id === id) setCall(call);
          else if (callRef.current) setCall({ ...callRef.current, title });
        } catch (error) {
          console.error("Failed to save title:", error);
        }
      });
    },
    [enqueue, id, setCall],
  );

  const reanalyze = useCallback(() => {
    analyses.current += 1;
    setState((current) => ({ ...current, reanalyzing: true }));
    return enqueue(async () => {
      try {
        const { call } = await analyzeCall(id);
        // An answer without the call keeps the one on screen.
        if (call) setCall(call);
      } catch (error) {
        console.error("Failed to reanalyze:", error);
      } finally {
        analyses.current -= 1;
        if (alive.current && analyses.current === 0) setState((current) => ({ ...current, reanalyzing: false }));
      }
    });
  }, [enqueue, id, setCall]);

  return { ...state, toggleActionItem, saveTitle, reanalyze };
}
