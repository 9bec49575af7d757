import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["src/**/*.test.ts"],
    // Two cores are shared by several builds: keep the worker count small.
    maxWorkers: 2,
  },
});
