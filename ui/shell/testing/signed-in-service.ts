// The service-backed setup most UI tests share: a real HTTP server on loopback for the whole
// file, and for each test a fresh request log, the fake host pointing the Service API at that
// server, and a signed-in token. Call once at the top of a test file; read `server` and `host`
// inside tests (they exist once the file's hooks have run).
import { authTokens } from "../../auth/token-store";
import { startLoopbackServer, type LoopbackServer, type Responder } from "../../common/testing/loopback-server";
import { installFakeBridge, type FakeBridge } from "./fake-bridge";

export interface SignedInService {
  readonly server: LoopbackServer;
  readonly host: FakeBridge;
}

export function signedInService(options: { token?: string; respond?: Responder } = {}): SignedInService {
  let server: LoopbackServer | undefined;
  let host: FakeBridge | undefined;
  beforeAll(async () => {
    server = await startLoopbackServer();
  });
  afterAll(() => server?.close());
  beforeEach(async () => {
    server!.requests.length = 0;
    if (options.respond) server!.respond(options.respond);
    host = installFakeBridge({ serviceUrl: server!.url });
    await authTokens.save(options.token ?? "tok");
  });
  afterEach(async () => {
    await authTokens.clear();
    host?.uninstall();
  });
  return {
    get server() {
      return server!;
    },
    get host() {
      return host!;
    },
  };
}
