import type { home as english } from "../en/home";
import type { SameKeysAs } from "../../text-tree";

export const home: SameKeysAs<typeof english> = {};
