// Reads request bodies with a size limit, so a huge upload is refused before it fills memory.
import type { IncomingMessage } from "node:http";
import { HttpError, badRequest } from "./http-error.js";

export async function readBody(req: IncomingMessage, maxBytes: number): Promise<Buffer> {
  const declared = Number(req.headers["content-length"] ?? "0");
  if (declared > maxBytes) throw tooLarge(maxBytes);
  const chunks: Buffer[] = [];
  let total = 0;
  for await (const chunk of req) {
    total += (chunk as Buffer).length;
    if (total > maxBytes) throw tooLarge(maxBytes);
    chunks.push(chunk as Buffer);
  }
  return Buffer.concat(chunks);
}

export function parseJsonBody(raw: Buffer): unknown {
  if (raw.length === 0) return undefined;
  try {
    return JSON.parse(raw.toString("utf8"));
  } catch {
    throw badRequest("The request body is not valid JSON.");
  }
}

export function parseFormBody(raw: Buffer): Record<string, string> {
  const form: Record<string, string> = {};
  for (const [key, value] of new URLSearchParams(raw.toString("utf8"))) form[key] = value;
  return form;
}

function tooLarge(maxBytes: number): HttpError {
  const mb = Math.round(maxBytes / (1024 * 1024));
  return new HttpError(413, `The request body is larger than ${mb} MB. Send less data at once.`);
}
