// Every console line of the practice area starts with this tag.
export const LOG = "[Training]";
