// The largest request the service accepts, part by part. The rules are built to answer the
// worst request within these limits quickly (bench/rules.ts measures it, and the rules' cost
// test counts their work at these sizes).

/** Largest request body; a two-hour transcript stays well below it. */
export const MAX_BODY_BYTES = 4 * 1024 * 1024;
/** Lines of a call's or a coaching request's transcript. */
export const MAX_TRANSCRIPT_LINES = 50_000;
/** Lines of a practice session's transcript. */
export const MAX_PRACTICE_LINES = 20_000;
/** Lines sent for an insight or for speaker identification. */
export const MAX_RECENT_LINES = 1_000;
/** Characters of one transcript line. */
export const MAX_LINE_CHARS = 20_000;
/** Goal texts sent with coaching, insight and prep-brief requests. */
export const MAX_GOAL_TEXTS = 100;
/** Goals saved on one call. */
export const MAX_CALL_GOALS = 200;
/** Characters of the advanced mode's output instructions. */
export const MAX_INSTRUCTION_CHARS = 20_000;
