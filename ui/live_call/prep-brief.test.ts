import { startLoopbackServer, type LoopbackServer } from "../common/testing/loopback-server";
import { installFakeBridge, type FakeBridge } from "../shell/testing/fake-bridge";
import { authTokens } from "../auth/token-store";
import { requestPrepBrief } from "../api/ai";
import { queryKeys } from "../shell/query-keys";
import { NO_PRODUCT_MESSAGE, prepBriefBody } from "./prep-brief";

let server: LoopbackServer;
let host: FakeBridge;
const product = { company: "Acme", product: "Rockets" };
const meeting = { meetingTitle: "Kickoff", attendeeNames: ["Ana", "Bo"] };

beforeAll(async () => {
  server = await startLoopbackServer();
});
afterAll(() => server.close());
beforeEach(async () => {
  server.requests.length = 0;
  server.respond(() => ({ body: { brief: { keyPoints: [], objectionsToPrepare: [], reminders: [] } } }));
  host = installFakeBridge({ serviceUrl: server.url });
  localStorage.clear();
  await authTokens.save("tok");
});
afterEach(async () => {
  await authTokens.clear();
  host.uninstall();
});

describe("the prep brief", () => {
  it.each([
    [{ callType: "follow-up", goalTexts: ["Close"], meetingContext: meeting }, { productContext: product, goals: ["Close"], callType: "follow-up", meetingContext: meeting, responseLanguage: "en" }],
    [{ callType: "", goalTexts: [], meetingContext: null }, { productContext: product, goals: ["Have a successful call"], responseLanguage: "en" }],
  ] as const)("sends %j as the service expects it", async (inputs, expected) => {
    await requestPrepBrief(prepBriefBody({ productContext: product, ...inputs, goalTexts: [...inputs.goalTexts] }));
    expect(server.requests[0].url).toBe("/api/ai/prep-brief");
    expect(JSON.parse(server.requests[0].body)).toEqual(expected);
  });

  it("needs a product context", () => {
    expect(() => prepBriefBody({ productContext: null, callType: "", goalTexts: [], meetingContext: null })).toThrow(NO_PRODUCT_MESSAGE);
  });

  it.each([
    [{ company: "ACME", product: "Rockets" }, "", [], null, ["ai", "prepBrief", '{"c":"acme","p":"rockets"}', "", "empty", "none"]],
    [{ company: "", product: "Rockets" }, "demo", ["A", "B"], meeting, ["ai", "prepBrief", "empty", "demo", "A|B", "Kickoff:Ana,Bo"]],
  ] as const)("keys the cache by product, call type, goals and meeting %#", (productContext, callType, goals, meetingContext, key) => {
    expect(queryKeys.ai.prepBrief(productContext, callType, goals, meetingContext)).toEqual(key);
  });
});
