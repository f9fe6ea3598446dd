// Screenshots read back: Node has no PNG decoder, so the page's browser decodes them.

/** Gives the page `window.__pngPixels(base64)`: a PNG's RGBA pixels and width. Runs in the page. */
function definePngPixels() {
  window.__pngPixels ??= async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const canvas = new OffscreenCanvas(img.width, img.height);
    const ctx = canvas.getContext("2d");
    ctx.drawImage(img, 0, 0);
    return { width: img.width, data: ctx.getImageData(0, 0, img.width, img.height).data };
  };
}

/** Alpha of one pixel of a PNG screenshot. */
export async function alphaAt(page, png, x, y) {
  await page.evaluate(definePngPixels);
  return page.evaluate(
    async ([b64, x, y]) => {
      const { width, data } = await window.__pngPixels(b64);
      return data[(y * width + x) * 4 + 3];
    },
    [png.toString("base64"), x, y],
  );
}

/** How many pixels of two PNG screenshots differ by more than `tolerance` in a channel. */
export async function differingPixels(page, a, b, tolerance) {
  await page.evaluate(definePngPixels);
  return page.evaluate(
    async ([a, b, tolerance]) => {
      const [pa, pb] = (await Promise.all([window.__pngPixels(a), window.__pngPixels(b)])).map((p) => p.data);
      if (pa.length !== pb.length) return Infinity;
      let differing = 0;
      for (let i = 0; i < pa.length; i += 4) {
        const far = Math.max(Math.abs(pa[i] - pb[i]), Math.abs(pa[i + 1] - pb[i + 1]), Math.abs(pa[i + 2] - pb[i + 2]));
        if (far > tolerance) differing++;
      }
      return differing;
    },
    [a.toString("base64"), b.toString("base64"), tolerance],
  );
}
