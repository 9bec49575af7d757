import { jsonBody, request } from "./client";

export type FeedbackCategory = "bug" | "feature" | "general";

/** The response body is not read. */
export async function sendFeedback(category: FeedbackCategory, message: string): Promise<void> {
  await request("/api/feedback", { method: "POST", body: jsonBody({ category, message }) });
}
