// The token of an "Authorization: Bearer <token>" header.
import type { IncomingMessage } from "node:http";

export function bearerToken(req: IncomingMessage): string | undefined {
  return /^Bearer\s+(\S+)\s*$/i.exec(req.headers.authorization ?? "")?.[1];
}
