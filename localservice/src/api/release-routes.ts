// The updater's release endpoint and the downloads it points to.
import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { badRequest, notFound } from "../http/http-error.js";
import { isPlatformPart } from "../releases/release-service.js";
import { isPreRelease, isVersion } from "../releases/versions.js";

export function releaseRoutes(app: AppContext): Route[] {
  return [
    {
      method: "GET",
      path: "/api/releases/:target/:arch/:currentVersion",
      auth: false,
      handler: (ctx) => {
        const { target, arch, currentVersion } = ctx.params;
        if (!isPlatformPart(target) || !isPlatformPart(arch)) throw badRequest("Invalid target or architecture.");
        if (!isVersion(currentVersion)) throw badRequest(`Invalid current version: "${currentVersion}" is not like 1.2.3.`);
        // Pre-releases go only to a build that opted in: one that is a pre-release itself, or
        // one whose update address asks for the beta channel.
        const preReleases = isPreRelease(currentVersion) || ctx.query.channel === "beta";
        const release = app.releases.newerThan(target, arch, currentVersion, ctx.origin, preReleases);
        if (!release) {
          ctx.res.writeHead(204).end();
          return { handled: true };
        }
        return { json: release };
      },
    },
    {
      method: "GET",
      path: "/releases/:version/:fileName",
      auth: false,
      handler: (ctx) => {
        const file = app.releases.download(ctx.params.version, ctx.params.fileName);
        if (!file) throw notFound("No such release file.");
        return { file, contentType: "application/octet-stream" };
      },
    },
  ];
}
