#!/usr/bin/env node
// A tiny default browser for machines without one: it opens the sign-in page it is given and
// follows it the way a browser would (HTTP redirects, then the page's refresh or "Continue"
// link) until an answer carries no further hop, which is the application's loopback receiver.
//
//   browser-stand-in.mjs URL
//
// Each page it visits is appended, one line each, to $BROWSER_STAND_IN_LOG when that is set;
// query strings are cut off there, as they carry the session's tokens.
import { appendFileSync } from "node:fs";

const maxHops = 5;
const log = (line) => {
  if (process.env.BROWSER_STAND_IN_LOG) appendFileSync(process.env.BROWSER_STAND_IN_LOG, line + "\n");
};
const withoutQuery = (url) => url.split("?")[0];

const entities = { amp: "&", lt: "<", gt: ">", quot: '"', "#39": "'", apos: "'" };
const unescapeHtml = (text) => text.replace(/&(amp|lt|gt|quot|#39|apos);/g, (_, name) => entities[name]);

/** The next address a browser would go to from this page, if any. */
function nextHop(html, base) {
  const refresh = html.match(/<meta\s+http-equiv="refresh"\s+content="\d+;\s*url=([^"]+)"/i);
  const link = html.match(/<a\s+id="continue"\s+href="([^"]+)"/i);
  const target = refresh?.[1] ?? link?.[1];
  return target ? new URL(unescapeHtml(target), base).href : null;
}

async function browse(start) {
  let url = start;
  for (let hop = 0; url && hop < maxHops; hop++) {
    const response = await fetch(url, { redirect: "follow", signal: AbortSignal.timeout(10000) });
    const html = await response.text();
    log(`${response.status} ${withoutQuery(response.url)}`);
    if (!response.ok) throw new Error(`${withoutQuery(response.url)} answered ${response.status}`);
    url = nextHop(html, response.url);
  }
}

const url = process.argv[2];
if (!url) {
  console.error("usage: browser-stand-in.mjs URL");
  process.exit(2);
}
browse(url).catch((error) => {
  log(`failed: ${error.message}`);
  console.error(`[browser-stand-in] ${error.message}`);
  process.exit(1);
});
