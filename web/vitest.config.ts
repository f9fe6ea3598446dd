import { defineConfig } from "vitest/config";

// The unit tests: JSX through the compiler's automatic runtime, no React plugin needed.
export default defineConfig({
  oxc: { jsx: { runtime: "automatic" } },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["src/test/setup.ts"],
    include: ["src/**/*.test.{ts,tsx}"],
  },
});
