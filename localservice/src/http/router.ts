// A small method + path router: literal segments and ":name" parameters, first match wins.
import type { IncomingMessage, ServerResponse } from "node:http";
import type { UserRow } from "../store/users.js";

export interface RequestContext {
  req: IncomingMessage;
  res: ServerResponse;
  url: URL;
  params: Record<string, string>;
  query: Record<string, string | undefined>;
  /** The JSON body; undefined when the request had none. */
  body: () => Promise<unknown>;
  /** The form-encoded body of a browser form post. */
  form: () => Promise<Record<string, string>>;
  /** The signed-in user; routes declared with auth get it set, others see null. */
  user: UserRow | null;
  /** Origin under which this server is reachable, e.g. "http://127.0.0.1:47800". */
  origin: string;
}

export type RouteResult =
  | { status?: number; json: unknown }
  | { status?: number; html: string; headers?: Record<string, string> }
  | { status?: number; file: Buffer; contentType: string }
  /** The handler wrote the response itself (streams). */
  | { handled: true };

export interface Route {
  method: string;
  path: string;
  auth: boolean;
  /** A browser form post: refused unless it was sent from one of this service's own pages. */
  ownPagesOnly?: boolean;
  handler: (ctx: RequestContext) => Promise<RouteResult> | RouteResult;
}

export interface RouteMatch {
  route: Route;
  params: Record<string, string>;
}

export class Router {
  private readonly routes: { route: Route; segments: string[] }[] = [];

  add(routes: Route[]): void {
    for (const route of routes) this.routes.push({ route, segments: split(route.path) });
  }

  match(requestMethod: string, pathname: string): RouteMatch | null {
    // HEAD is answered like GET; node:http leaves the body out.
    const method = requestMethod === "HEAD" ? "GET" : requestMethod;
    const actual = split(pathname);
    for (const { route, segments } of this.routes) {
      if (route.method !== method || segments.length !== actual.length) continue;
      const params: Record<string, string> = {};
      const matches = segments.every((segment, i) => {
        if (segment.startsWith(":")) {
          params[segment.slice(1)] = safeDecode(actual[i]);
          return actual[i].length > 0;
        }
        return segment === actual[i];
      });
      if (matches) return { route, params };
    }
    return null;
  }

  /** True when some route has this path under another method (answers 405 rather than 404). */
  hasPath(pathname: string): boolean {
    return this.routes.some(({ route }) => this.match(route.method, pathname)?.route === route);
  }
}

function split(path: string): string[] {
  return path.split("/").filter((s, i) => i > 0 || s !== "");
}

function safeDecode(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}
