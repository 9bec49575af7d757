// Turns a schema failure into a 400 whose text names the field and what was wrong with it.
import type { z } from "zod";
import { badRequest } from "./http-error.js";

export function validate<T extends z.ZodType>(schema: T, value: unknown): z.infer<T> {
  const result = schema.safeParse(value);
  if (result.success) return result.data;
  throw badRequest(describeIssue(result.error.issues[0]));
}

export function describeIssue(issue: z.core.$ZodIssue): string {
  const where = issue.path.length ? issue.path.join(".") : "body";
  if (issue.code === "unrecognized_keys") return `Invalid ${where}: unknown field ${issue.keys.map((k) => `"${k}"`).join(", ")}; leave it out.`;
  if (issue.code === "invalid_type" && issue.message.endsWith("received undefined")) {
    return where === "body" ? "Invalid body: send a JSON object." : `Invalid ${where}: it is required.`;
  }
  return `Invalid ${where}: ${issue.message.replace(/^Invalid (input|option): /, "")}`;
}
