// What the browser tests need before they start: the page, the npm packages and Debian's
// Chromium. A test without one of them ends with CTest's skip status, saying what is missing
// and how to get it.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromiumPath } from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../../..');
export const SKIP = 77;
/** The native runner the tests compare the page with. */
export const headlessPath = process.env.POGOSAW_HEADLESS || path.join(root, 'build/ci/src/hosts/headless/pogosaw-headless');

export function skip(test, why) {
  console.log(`${test} skipped: ${why}`);
  process.exit(SKIP);
}

/**
 * The page's folder: POGOSAW_PAGE_DIR, else the packed page (build/web/page), else, unless
 * `packed`, the build's own folder of the page.
 */
export function pageFolder({ packed = false } = {}) {
  if (process.env.POGOSAW_PAGE_DIR) return path.resolve(process.env.POGOSAW_PAGE_DIR);
  const candidates = ['build/web/page', ...(packed ? [] : ['build/web/src/hosts/web'])].map((d) => path.join(root, d));
  return candidates.find((d) => existsSync(path.join(d, 'pogosaw.html'))) ?? candidates[0];
}

/** Skips `test` (its name in the skip line) unless the page in `pageDir`, the packages and the browser are there. */
export function requirePageAndBrowser(test, pageDir, { packed = false } = {}) {
  if (!existsSync(path.join(pageDir, 'pogosaw.html')))
    skip(test, `no ${packed ? 'packed ' : ''}page at ${pageDir}/pogosaw.html (scripts/web build makes it; POGOSAW_PAGE_DIR names another folder)`);
  if (!existsSync(path.join(here, 'node_modules/playwright-core')))
    skip(test, `no node_modules in ${here} (run: npm ci --no-audit --no-fund there)`);
  if (!existsSync(chromiumPath)) skip(test, `no browser at ${chromiumPath} (scripts/setup web installs Debian's chromium)`);
}
