// The heaviest allowed requests over loopback HTTP: coaching and analysis with a transcript
// that fills the body limit, every goal allowed and the longest output instructions. While one
// runs, every other request waits, so each must answer well under a second. Prints figures only.
//   npx tsx bench/worst-requests.ts
import { startTestService } from "../src/test-support/test-service.js";
import { WORST_CALL_GOALS, WORST_COACHING_GOALS, type TranscriptShape, worstGoals, worstInstructions, worstTranscript } from "../src/test-support/worst-requests.js";

const service = await startTestService();
const user = await service.signIn();

// Wall time counts whatever else the machine runs; CPU time (client and service share this
// process) is the steadier figure on a busy machine.
async function time(label: string, send: () => Promise<{ status: number }>): Promise<void> {
  const runs: Array<{ wall: number; cpu: number }> = [];
  for (let i = 0; i < 5; i++) {
    const cpu = process.cpuUsage();
    const started = performance.now();
    const res = await send();
    const used = process.cpuUsage(cpu);
    runs.push({ wall: performance.now() - started, cpu: (used.user + used.system) / 1000 });
    if (res.status !== 200) throw new Error(`${label}: answered ${res.status}`);
  }
  const median = (values: number[]) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)].toFixed(0);
  console.log(`${label}: median ${median(runs.map((r) => r.wall))} ms wall, ${median(runs.map((r) => r.cpu))} ms CPU`);
}

for (const shape of ["many short lines", "few long lines"] as TranscriptShape[]) {
  const transcript = worstTranscript(shape);
  const mb = (Buffer.byteLength(JSON.stringify(transcript)) / 1024 / 1024).toFixed(1);
  const what = `${transcript.length} lines, ${mb} MB`;
  await time(`coaching, ${what}, ${WORST_COACHING_GOALS} goals`, () =>
    user.api("POST", "/api/ai/coaching", {
      transcript,
      speakerMappings: [{ speakerId: "spk_0", isUser: true }],
      goals: worstGoals(WORST_COACHING_GOALS),
      talkTimePercentage: 50,
      durationSeconds: 7200,
    }),
  );

  const created = await user.api("POST", "/api/calls", {
    title: "Worst call",
    startedAt: "2026-01-01T10:00:00.000Z",
    goals: worstGoals(WORST_CALL_GOALS).map((content, i) => ({ id: `goal-${i}`, content, completed: false })),
  });
  const id = created.body.call.id;
  const saved = await user.api("PATCH", `/api/calls/${id}`, { transcript, status: "PROCESSING" });
  if (saved.status !== 200) throw new Error(`saving the transcript answered ${saved.status}`);
  await time(`analysis, ${what}, ${WORST_CALL_GOALS} goals, longest instructions`, () =>
    user.api("POST", `/api/calls/${id}/analyze`, {
      responseLanguage: "en",
      advancedMode: { enabled: true, agentRole: "Analyst", outputInstructions: worstInstructions() },
    }),
  );
}
await service.close();
