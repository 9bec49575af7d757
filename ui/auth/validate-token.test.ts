import { startLoopbackServer, type LoopbackServer } from "../common/testing/loopback-server";
import { installFakeBridge, type FakeBridge } from "../bridge/testing/fake-bridge";
import { checkToken, validateToken } from "./validate-token";

let server: LoopbackServer;
let host: FakeBridge;
let logged: string[];

beforeAll(async () => {
  server = await startLoopbackServer();
});
afterAll(() => server.close());
beforeEach(() => {
  server.requests.length = 0;
  host = installFakeBridge({ serviceUrl: server.url });
  logged = [];
  vi.spyOn(console, "error").mockImplementation((first: unknown) => void logged.push(String(first)));
});
afterEach(() => {
  vi.restoreAllMocks();
  host.uninstall();
});

describe("validateToken", () => {
  it("posts the token under test with no body and returns the server's record whole", async () => {
    const record = { id: "u1", name: "", email: "a@x.io", hasProductContext: false, plan: "pro" };
    server.respond(() => ({ body: record }));
    await expect(validateToken("tok-1")).resolves.toEqual(record);
    const sent = server.requests[0];
    expect([sent.method, sent.url, sent.body]).toEqual(["POST", "/api/auth/validate", ""]);
    expect(sent.headers).toMatchObject({ authorization: "Bearer tok-1", "content-type": "application/json" });
    expect(logged).toEqual([]);
  });

  it.each([
    ["a refusal", { status: 401, body: { error: "Invalid token" } }, []],
    ["an HTML page", { status: 200, body: "<html>proxy login</html>" }, ["Token validation error:"]],
    ["a record without id", { status: 200, body: { name: "x" } }, ["Token validation error:"]],
    ["a JSON list", { status: 200, body: [] }, ["Token validation error:"]],
  ])("gives none for %s", async (_case, reply, logs) => {
    server.respond(() => reply);
    await expect(validateToken("tok-1")).resolves.toBeNull();
    expect(logged).toEqual(logs);
  });

  it("gives none when the server cannot be reached", async () => {
    host.uninstall();
    host = installFakeBridge({ serviceUrl: "http://127.0.0.1:1" });
    await expect(validateToken("tok-1")).resolves.toBeNull();
    expect(logged).toEqual(["Token validation error:"]);
  });
});

describe("checkToken", () => {
  it.each([
    ["a refusal", { status: 401, body: { error: "Invalid token" } }, "refused"],
    ["a record", { status: 200, body: { id: "u1" } }, "valid"],
    ["a server failure", { status: 503, body: { error: "down" } }, "unreachable"],
  ])("tells %s apart", async (_case, reply, kind) => {
    server.respond(() => reply);
    await expect(checkToken("tok-1")).resolves.toMatchObject({ kind });
  });

  it("counts a service that does not answer as unreachable, not as a refusal", async () => {
    host.uninstall();
    host = installFakeBridge({ serviceUrl: "http://127.0.0.1:1" });
    await expect(checkToken("tok-1")).resolves.toMatchObject({ kind: "unreachable" });
  });
});
