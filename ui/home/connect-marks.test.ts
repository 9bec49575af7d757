import { CONNECT_MARK_MS, ConnectMarks } from "./connect-marks";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function setUp(fail: "none" | "request" | "browser" = "none") {
  const opened: string[] = [];
  let answer: (url: string) => void = () => {};
  const marks = new ConnectMarks({
    requestAuthUrl: (provider) => {
      if (fail === "request") return Promise.reject(new Error("503"));
      if (fail === "browser") return Promise.resolve("https://consent");
      return new Promise<string>((resolve) => (answer = () => resolve(`https://consent/${provider}`)));
    },
    openInBrowser: async (url) => {
      if (fail === "browser") throw new Error("no browser");
      opened.push(url);
    },
  });
  vi.spyOn(console, "error").mockImplementation(() => {});
  return { marks, opened, answer: () => answer("") };
}

const marked = (marks: ConnectMarks) => [...marks.getState().connecting];

describe("ConnectMarks", () => {
  it("marks the provider, opens the consent page and clears the mark 60 s later", async () => {
    const { marks, opened, answer } = setUp();
    const run = marks.connect("google");
    expect(marks.getState()).toEqual({ connecting: new Set(["google"]), requesting: true });
    answer();
    await run;
    expect(opened).toEqual(["https://consent/google"]);
    expect(marks.getState().requesting).toBe(false);
    vi.advanceTimersByTime(CONNECT_MARK_MS - 1);
    expect(marked(marks)).toEqual(["google"]);
    vi.advanceTimersByTime(1);
    expect(marked(marks)).toEqual([]);
  });

  it.each(["request", "browser"] as const)("clears the mark at once when the %s fails", async (fail) => {
    const { marks } = setUp(fail);
    await marks.connect("microsoft");
    expect(marks.getState()).toEqual({ connecting: new Set(), requesting: false });
  });

  it("clears the mark as soon as the status lists the provider, and keeps the others", async () => {
    const { marks, answer } = setUp();
    const google = marks.connect("google");
    answer();
    await google;
    const microsoft = marks.connect("microsoft");
    answer();
    await microsoft;
    marks.connected(["google"]);
    expect(marked(marks)).toEqual(["microsoft"]);
  });

  it("ignores a second connect while a request is out", async () => {
    const { marks, answer } = setUp();
    const first = marks.connect("google");
    await marks.connect("microsoft");
    expect(marked(marks)).toEqual(["google"]);
    answer();
    await first;
  });
});
