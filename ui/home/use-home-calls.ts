// The call list as the home screen reads it (the newest 50), with ticked action items shown
// done at once, and the function that ticks them.
import { useCallback, useMemo, useState, useSyncExternalStore } from "react";
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { listCalls, type CallRecord } from "../api/calls";
import { queryKeys } from "../shell/query-keys";
import { ActionCompleter } from "./action-completer";

export const HOME_CALL_LIMIT = 50;
const LIST_KEY = queryKeys.calls.list({ limit: HOME_CALL_LIMIT });
const NO_CALLS: CallRecord[] = [];

export function useHomeCalls() {
  const client = useQueryClient();
  const query = useQuery({
    queryKey: LIST_KEY,
    queryFn: async () => (await listCalls({ limit: HOME_CALL_LIMIT })).calls,
  });
  const [completer] = useState(() => new ActionCompleter(client, LIST_KEY));
  const ticks = useSyncExternalStore(completer.subscribe, completer.getVersion);
  const data = query.data;
  const calls = useMemo(
    () => completer.overlay(Array.isArray(data) ? data : NO_CALLS),
    // `ticks` changes whenever the overlay would.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [completer, data, ticks],
  );
  const complete = useCallback((callId: string, actionId: string) => completer.complete(callId, actionId), [completer]);
  return { calls, isLoading: query.isPending, error: query.error, complete };
}
