import { defineConfig } from "vitest/config";

// Flows drive one real app each; they run one file at a time, since they share two cores.
export default defineConfig({
  test: {
    include: ["flows/**/*.test.ts", "rig/**/*.test.ts", "bench/**/*.test.ts"],
    testTimeout: 60_000,
    hookTimeout: 90_000,
    fileParallelism: false,
    globalSetup: ["rig/preflight.ts"],
  },
});
