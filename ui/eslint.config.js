// Lint rules for the UI. The import zones hold the layering: common <- foundation <- areas,
// and an area never reaches into another area (what two areas share moves down a layer).
import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import importPlugin from "eslint-plugin-import";
import globals from "globals";

const FOUNDATION = ["api", "auth", "shell", "i18n", "theme"];
const AREAS = ["live_call", "review", "home", "practice", "settings", "onboarding", "update"];
const dir = (name) => `./${name}`;

// Areas are ordered too: an area may import the ones below it, never one above or beside it.
// settings, onboarding, update  <-  live_call  <-  review  <-  home, practice
const AREA_LEVEL = { settings: 0, onboarding: 0, update: 0, live_call: 1, review: 2, home: 3, practice: 3 };

const zones = [
  { target: "./common", from: [...FOUNDATION, ...AREAS].map(dir), message: "common is the bottom layer." },
  ...FOUNDATION.map((name) => ({
    target: dir(name),
    from: AREAS.map(dir),
    message: "The foundation must not depend on a screen area; pass it in from the app root instead.",
  })),
  ...AREAS.map((name) => ({
    target: dir(name),
    from: AREAS.filter((other) => other !== name && AREA_LEVEL[other] >= AREA_LEVEL[name]).map(dir),
    message: "An area imports only the areas below it (settings, onboarding, update <- live_call <- review <- home, practice).",
  })),
];

export default tseslint.config(
  { ignores: ["node_modules", "../dist", "dist"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks, import: importPlugin },
    settings: { "import/resolver": { node: { extensions: [".ts", ".tsx", ".js"] } } },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "warn",
      "import/no-restricted-paths": ["error", { zones, basePath: import.meta.dirname }],
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_" }],
    },
  },
);
