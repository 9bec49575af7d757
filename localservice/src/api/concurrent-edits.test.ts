// Records changed or deleted while a request's body is still on its way: the request works on
// the record as it is when the body has arrived.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { requestWithLateBody, startTestService, type SignedInUser, type TestService } from "../test-support/test-service.js";

let t: TestService;
let ana: SignedInUser;
beforeAll(async () => {
  t = await startTestService();
  ana = await t.signIn();
});
afterAll(() => t.close());

const late = (method: string, path: string) => requestWithLateBody(t.base, method, path, ana.token);

async function newCall() {
  const created = await ana.api("POST", "/api/calls", { title: "Acme", startedAt: "2026-03-01T10:00:00.000Z", goals: [] });
  const id = created.body.call.id as string;
  await ana.api("PATCH", `/api/calls/${id}`, { transcript: [{ text: "How much is it?", speaker: "spk_1" }], status: "PROCESSING" });
  return id;
}

async function newPracticeSession() {
  const created = await ana.api("POST", "/api/training/session", { scenario: { type: "skeptical", difficulty: "easy" } });
  return created.body.trainingCall.id as string;
}

describe("analysis", () => {
  it("keeps an action item saved while its body was arriving", async () => {
    const id = await newCall();
    const analysis = await late("POST", `/api/calls/${id}/analyze`);
    const mine = { id: "action-1", content: "Send the deck", source: "manual", completed: true, createdAt: 1 };
    expect((await ana.api("PATCH", `/api/calls/${id}`, { actionItems: [mine], title: "Acme renewal" })).status).toBe(200);

    const res = await analysis.send({ responseLanguage: "en" });
    expect(res.status).toBe(200);
    expect(res.body.call.actionItems[0]).toEqual(mine);
    expect(res.body.call.title).toBe("Acme renewal");
    const stored = (await ana.api("GET", `/api/calls/${id}`)).body.call;
    expect(stored.actionItems[0]).toEqual(mine);
    expect(stored.status).toBe("COMPLETED");
  });
});

describe("a record deleted while the body was arriving", () => {
  it.each([
    ["a call", newCall, (id: string) => ana.api("DELETE", `/api/calls/${id}`), (id: string) => `/api/calls/${id}`, { title: "x" }],
    [
      "a practice session",
      newPracticeSession,
      // The app cannot delete practice sessions; the account's data can still go underneath.
      (id: string) => t.service.context.db.prepare("DELETE FROM training_calls WHERE id = ?").run(id),
      (id: string) => `/api/training/${id}`,
      { duration: 3 },
    ],
  ] as const)("answers PATCH on %s with 404", async (_name, create, remove, path, body) => {
    const id = await create();
    const patch = await late("PATCH", path(id));
    await remove(id);
    const res = await patch.send(body);
    expect(res.status).toBe(404);
    expect(res.body.error).toMatch(/not found/i);
  });
});
