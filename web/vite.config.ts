import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  clearScreen: false,
  // The contract file lives beside web/, in contracts/.
  server: { host: "127.0.0.1", port: 1420, strictPort: true, fs: { allow: [".."] } },
  build: { outDir: "dist", target: "es2022", assetsInlineLimit: 0 },
});
