import type { training as english } from "../en/training";
import type { SameKeysAs } from "../../text-tree";

export const training: SameKeysAs<typeof english> = {};
