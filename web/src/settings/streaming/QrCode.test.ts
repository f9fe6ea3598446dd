import jsQR from "jsqr";
import { describe, expect, it } from "vitest";
import { qrPath } from "./QrCode";

/** The path's squares drawn black on white, `scale` pixels a module, with a quiet margin of 4. */
function rasterize(size: number, path: string, scale = 4): { data: Uint8ClampedArray; side: number } {
  const side = (size + 8) * scale;
  const data = new Uint8ClampedArray(side * side * 4).fill(255);
  for (const [, col, row] of path.matchAll(/M(\d+) (\d+)h1v1h-1z/g))
    for (let y = 0; y < scale; y++)
      for (let x = 0; x < scale; x++) {
        const at = (((Number(row) + 4) * scale + y) * side + (Number(col) + 4) * scale + x) * 4;
        data[at] = data[at + 1] = data[at + 2] = 0;
      }
  return { data, side };
}

describe("the QR code of a link", () => {
  it.each([
    "http://192.168.1.23:8740/overlay?token=q7Vd0_5ZQm-3yJ8c1xKf2A",
    "http://10.0.0.7:65535/overlay?token=AAAAAAAAAAAAAAAAAAAAAA",
  ])("reads back as %s", (link) => {
    const { size, path } = qrPath(link);
    const { data, side } = rasterize(size, path);
    expect(jsQR(data, side, side)?.data).toBe(link);
  });
});
