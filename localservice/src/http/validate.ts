// Turns a schema failure into a 400 whose text names the field and what was wrong.
import type { z } from "zod";
import { badRequest } from "./http-error.js";

export function validate<T extends z.ZodType>(schema: T, value: unknown): z.infer<T> {
  const result = schema.safeParse(value);
  if (result.success) return result.data;
  const issue = result.error.issues[0];
  const where = issue.path.length ? issue.path.join(".") : "body";
  throw badRequest(`Invalid ${where}: ${issue.message}`);
}
