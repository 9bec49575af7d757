import type { settings as english } from "../en/settings";
import type { SameKeysAs } from "../../text-tree";

export const settings: SameKeysAs<typeof english> = {};
