// Reads request bodies with a size limit, so a huge upload is refused before it fills memory.
import type { IncomingMessage } from "node:http";
import { HttpError, badRequest } from "./http-error.js";

/** The client went away before its whole body arrived: nobody is left to answer. */
export class UploadCutOff extends Error {}

export async function readBody(req: IncomingMessage, maxBytes: number): Promise<Buffer> {
  const declared = Number(req.headers["content-length"] ?? "0");
  if (declared > maxBytes) throw tooLarge(maxBytes);
  const chunks: Buffer[] = [];
  let total = 0;
  try {
    for await (const chunk of req) {
      total += (chunk as Buffer).length;
      if (total > maxBytes) throw tooLarge(maxBytes);
      chunks.push(chunk as Buffer);
    }
  } catch (error) {
    if (error instanceof HttpError) throw error;
    throw new UploadCutOff(`the client closed the connection after ${total} bytes of its body`);
  }
  return Buffer.concat(chunks);
}

/** Deeper than any record the app sends; deeper still only exhausts the parsers' stacks. */
export const MAX_JSON_DEPTH = 64;

export function parseJsonBody(raw: Buffer): unknown {
  if (raw.length === 0) return undefined;
  const text = raw.toString("utf8");
  if (nestingDepth(text) > MAX_JSON_DEPTH) {
    throw badRequest(`The request body nests objects or arrays more than ${MAX_JSON_DEPTH} levels deep. Send a flatter body.`);
  }
  try {
    return JSON.parse(text);
  } catch {
    throw badRequest("The request body is not valid JSON.");
  }
}

/** The deepest nesting of brackets outside strings, in one pass over the text. */
export function nestingDepth(text: string): number {
  let depth = 0;
  let deepest = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 0x5c) i++; // backslash: skip the escaped character
      else if (c === 0x22) inString = false;
    } else if (c === 0x22) {
      inString = true;
    } else if (c === 0x7b || c === 0x5b) {
      if (++depth > deepest) deepest = depth;
    } else if (c === 0x7d || c === 0x5d) {
      depth--;
    }
  }
  return deepest;
}

export function parseFormBody(raw: Buffer): Record<string, string> {
  const form: Record<string, string> = {};
  for (const [key, value] of new URLSearchParams(raw.toString("utf8"))) form[key] = value;
  return form;
}

export function tooLarge(maxBytes: number): HttpError {
  const mb = Math.round(maxBytes / (1024 * 1024));
  return new HttpError(413, `The request body is larger than ${mb} MB. Send less data at once.`);
}
