import { useSyncExternalStore } from "react";
import type { UpdateController, UpdateState } from "./update-controller";

export function useUpdateState(controller: UpdateController): UpdateState {
  return useSyncExternalStore(controller.subscribe, controller.getState);
}
