// Lint rules for the repo's Node programs: the local service and the whole-program flows. They
// have no ESLint of their own; the UI's install serves them, so one set of versions lints every
// TypeScript file of the repo. Run from the repo root: `ui/node_modules/.bin/eslint -c ui/eslint.node.config.js localservice e2e`
// (with an explicit config, paths are taken from the working directory).
import js from "@eslint/js";
import tseslint from "typescript-eslint";
import globals from "globals";

export default tseslint.config(
  { ignores: ["**/node_modules/**", "**/dist/**", "build/**", "localservice/recognizer/**"] },
  {
    files: ["localservice/**/*.ts", "e2e/**/*.ts"],
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    languageOptions: { globals: { ...globals.node } },
    rules: {
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
      // The service's text rules strip control characters from what users send, on purpose.
      "no-control-regex": "off",
    },
  },
  {
    // Test helpers hand back whatever the service answered; each test reads the fields it checks.
    files: ["**/test-support/**", "**/testing/**", "**/*.test.ts"],
    rules: { "@typescript-eslint/no-explicit-any": "off" },
  },
);
