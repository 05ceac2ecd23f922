// The HTML catalogue's screenshots in docs/screenshots, from the demo
// workspace in headless Chromium: a call-out selected with its row, and a
// search.
//
// node screenshots.mjs IPCAT_CATALOG_TOOL DEMO_WORKSPACE OUTPUT_FOLDER [phone]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, loadPlaywright, writeCatalogue } from './browser.mjs';

const [tool, demo, output, phone] = process.argv.slice(2);
const playwright = await loadPlaywright();
if (!playwright) throw new Error('playwright-core is missing: run npm ci in tests/browser');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ipcat-shots-'));
writeCatalogue(tool, demo, path.join(work, 'html'));
const index = pathToFileURL(path.join(work, 'html', 'index.html')).href;
const viewport = phone ? { width: 390, height: 844 } : { width: 1280, height: 800 };
const suffix = phone ? '-phone' : '';
const browser = await launch(playwright, viewport);
try {
  const page = await browser.context.newPage();
  await page.goto(index);
  await page.click('.contents a:has-text("НЦ-50.00.000")');
  await page.click('svg [data-pos="3"] text');
  await page.screenshot({ path: path.join(output, `html-figure${suffix}.png`) });
  await page.goto(index);
  await page.fill('input[type="search"]', 'корпус');
  await page.screenshot({ path: path.join(output, `html-search${suffix}.png`) });
  if (browser.offences.length) throw new Error(browser.offences.join('\n'));
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
