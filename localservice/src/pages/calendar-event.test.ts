import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type TestService } from "../test-support/test-service.js";

let t: TestService;
beforeAll(async () => {
  t = await startTestService();
});
afterAll(() => t.close());

describe("calendar event page", () => {
  it.each(["/calendar/r/eventedit", "/calendar/render/calendar/r/eventedit"])("%s shows the follow-up with everything escaped", async (path) => {
    const query = `?text=${encodeURIComponent("Follow up: <Acme>")}&dates=20250107T143000Z/20250107T150000Z&details=${encodeURIComponent("Summary: a & b\n• <script>x</script>")}`;
    const page = await (await fetch(t.base + path + query)).text();
    expect(page).toContain("Follow up: &lt;Acme&gt;");
    expect(page).toContain("Tue, 07 Jan 2025 14:30:00 GMT – Tue, 07 Jan 2025 15:00:00 GMT");
    expect(page).toContain("Summary: a &amp; b\n• &lt;script&gt;x&lt;/script&gt;");
    expect(page).not.toContain("<script>");
  });
});
