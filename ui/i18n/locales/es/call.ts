import type { call as english } from "../en/call";
import type { SameKeysAs } from "../../text-tree";

export const call: SameKeysAs<typeof english> = {};
