// The HTML catalogue as a reader uses it, in a real browser opened from the
// file system: call-outs and parts-list rows select each other, the address
// carries the selection, the search box filters, and nothing reaches the
// network or fails in the console.
//
// node catalog.test.mjs IPCAT_CATALOG_TOOL DEMO_WORKSPACE
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { chromiumPath, launch, loadPlaywright, writeCatalogue } from './browser.mjs';

const [tool, demo] = process.argv.slice(2);
const playwright = await loadPlaywright();
if (!tool || !demo) {
  console.error('usage: node catalog.test.mjs IPCAT_CATALOG_TOOL DEMO_WORKSPACE');
  process.exit(2);
}
if (!playwright || !fs.existsSync(chromiumPath)) {
  // ctest reads this exit code as "skipped"; the README's test command
  // installs both, so the suite run there always has them.
  console.log(`skipped: ${playwright ? chromiumPath : 'playwright-core (npm ci)'} is missing`);
  process.exit(77);
}

const Big = 1000;
const BigStem = 'BIG.00.000';

// The workspace's files are Windows-1251; these hold ASCII and Russian letters only.
function cp1251(text) {
  return Buffer.from([...text].map((c) => {
    const code = c.codePointAt(0);
    if (code < 0x80) return code;
    if (code >= 0x410 && code <= 0x44f) return code - 0x410 + 0xc0;
    if (code === 0x401) return 0xa8;
    if (code === 0x451) return 0xb8;
    throw new Error(`no Windows-1251 byte for ${c}`);
  }));
}

// One assembly of 1,000 parts whose general view holds a call-out for each,
// a plane mark that names its second picture, and names that need escaping.
function writeBigWorkspace(root) {
  for (const dir of ['SP', 'DATA', `Pic/${BigStem}`]) fs.mkdirSync(path.join(root, dir), { recursive: true });
  const name = (i) => (i === 1 ? 'Gasket <A&B> "x"' : `Part ${i}`);
  const rows = [];
  for (let i = 1; i <= Big; ++i) rows.push(`${i}|BIG.${String(i).padStart(4, '0')}|${name(i)}|1|pcs|`);
  const crlf = (lines) => cp1251(lines.map((line) => `${line}\r\n`).join(''));
  fs.writeFileSync(path.join(root, 'Tree.dat'),
    crlf(['Big product', `\t1|${BigStem}|Big assembly|1|pcs|`, ...rows.map((r) => `\t\t${r}`)]));
  fs.writeFileSync(path.join(root, 'SP', `${BigStem}_SP.Dat`), crlf(rows));
  const source = fs.readdirSync(path.join(demo, 'Pic', 'НЦ-50.00.000'))[0];
  for (const view of ['Общий вид', 'Вид А'])
    fs.copyFileSync(path.join(demo, 'Pic', 'НЦ-50.00.000', source),
      path.join(root, 'Pic', BigStem, `${BigStem}_${view}.Jpg`));
  const marks = [];
  for (let i = 1; i <= Big; ++i) {
    const x = 30 + ((i - 1) % 40) * 28, y = 30 + Math.floor((i - 1) / 40) * 30;
    marks.push(`&${x + 10}*${y + 10}*${x}*${y}*${i}`);
  }
  fs.writeFileSync(path.join(root, 'DATA', `${BigStem}_Общий вид.Dat`),
    crlf([...marks, `!900*500*1150*760*2*A@${BigStem}_Вид А.Jpg`]));
}

let work, demoIndex, bigPage, browser;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'ipcat-html-'));
  writeCatalogue(tool, demo, path.join(work, 'demo'));
  writeBigWorkspace(path.join(work, 'big'));
  writeCatalogue(tool, path.join(work, 'big'), path.join(work, 'big-html'));
  demoIndex = pathToFileURL(path.join(work, 'demo', 'index.html')).href;
  bigPage = pathToFileURL(path.join(work, 'big-html', 'a1.html')).href;
  browser = await launch(playwright);
});

after(async () => {
  await browser?.close();
  // IPCAT_KEEP_HTML keeps the catalogues for a look at them afterwards.
  if (process.env.IPCAT_KEEP_HTML) console.log(`catalogues kept in ${work}`);
  else fs.rmSync(work, { recursive: true, force: true });
  assert.deepEqual(browser?.offences ?? [], []);
});

// The demo pump's own page, reached as a reader reaches it: from the contents.
async function pumpPage() {
  const page = await browser.context.newPage();
  await page.goto(demoIndex);
  await page.click('.contents a:has-text("НЦ-50.00.000")');
  await page.waitForSelector('svg [data-pos]');
  return page;
}

const selectedPositions = (page) => page.$$eval('[aria-selected="true"]', (els) =>
  els.map((el) => `${el.tagName.toLowerCase()}:${el.getAttribute('data-pos')}`).sort());

test('a call-out selects its row, and a row its call-outs', async () => {
  const page = await pumpPage();
  await page.click('svg [data-pos="2"] text');
  assert.deepEqual(await selectedPositions(page), ['g:2', 'tr:2']);
  assert.equal(new URL(page.url()).hash, '#pos=2');
  await page.click('tr[data-pos="12"] td.n');
  assert.deepEqual(await selectedPositions(page), ['g:12', 'tr:12']);
  assert.equal(new URL(page.url()).hash, '#pos=12');
  await page.close();
});

test('the other end of a selection is scrolled into view', async () => {
  const page = await pumpPage();
  // On a phone the parts list comes below the pictures.
  await page.setViewportSize({ width: 375, height: 700 });
  const inView = (selector) => page.$eval(selector, (el) => {
    const box = el.getBoundingClientRect();
    return box.top >= 0 && box.bottom <= innerHeight;
  });
  await page.$eval('tr[data-pos="12"]', (row) => row.scrollIntoView());
  assert.equal(await inView('svg [data-pos="12"]'), false);
  await page.click('tr[data-pos="12"]');
  assert.equal(await inView('svg [data-pos="12"]'), true);
  assert.equal(await inView('tr[data-pos="12"]'), false);
  await page.click('svg [data-pos="12"] text');
  assert.equal(await inView('tr[data-pos="12"]'), true);
  await page.close();
});

test('an address with a position selects it on opening', async () => {
  const page = await browser.context.newPage();
  const url = (await (async () => {
    const p = await pumpPage();
    const u = p.url().replace(/#.*$/, '');
    await p.close();
    return u;
  })()) + '#pos=10';
  await page.goto(url);
  await page.waitForSelector('tr[data-pos="10"][aria-selected="true"]');
  assert.deepEqual(await selectedPositions(page), ['g:10', 'tr:10']);
  await page.close();
});

test('rows are reached with Tab and selected with Enter', async () => {
  const page = await pumpPage();
  await page.focus('input[type="search"]');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-pos')), '1');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  assert.deepEqual(await selectedPositions(page), ['g:2', 'tr:2']);
  await page.close();
});

test('the search box keeps the rows whose designation or name holds the text', async () => {
  const page = await pumpPage();
  const visible = () => page.$$eval('tr[data-pos]:not([hidden])', (rows) =>
    rows.map((row) => row.querySelector('.d').textContent + ' ' + row.querySelector('.n').textContent));
  const all = await visible();
  await page.fill('input[type="search"]', 'КОРПУС');
  const found = await visible();
  assert.ok(found.length > 0 && found.length < all.length, found.join('; '));
  assert.ok(found.every((text) => text.toLowerCase().includes('корпус')), found.join('; '));
  await page.fill('input[type="search"]', 'аир132');
  assert.deepEqual(await visible(), ['АИР132М4 Электродвигатель 11 кВт']);
  await page.fill('input[type="search"]', '');
  assert.equal((await visible()).length, all.length);
  await page.close();
});

test('the index is searched and links to the position on its page', async () => {
  const page = await browser.context.newPage();
  await page.goto(demoIndex);
  await page.fill('input[type="search"]', 'электродвигатель');
  const rows = await page.$$eval('tr[data-index]:not([hidden]) .d', (cells) => cells.map((c) => c.textContent));
  assert.deepEqual(rows, ['АИР132М4']);
  await page.click('tr[data-index]:not([hidden]) a');
  await page.waitForSelector('tr[aria-selected="true"]');
  assert.deepEqual(await selectedPositions(page), ['g:10', 'tr:10']);
  await page.close();
});

test('names are shown as written and view marks lead to their picture', async () => {
  const page = await browser.context.newPage();
  await page.goto(bigPage);
  assert.equal(await page.textContent('tr[data-pos="1"] .n'), 'Gasket <A&B> "x"');
  const link = await page.getAttribute('svg a', 'href');
  assert.equal(link, 'a1.html#fig-2');
  await page.click('svg a text');
  assert.equal(new URL(page.url()).hash, '#fig-2');
  await page.close();
});

test('the pages fit a 1280-pixel and a phone-size screen', async () => {
  for (const width of [1280, 375]) {
    const page = await browser.context.newPage();
    await page.setViewportSize({ width, height: 800 });
    for (const url of [demoIndex, bigPage]) {
      await page.goto(url);
      const [scroll, inner] = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
      assert.ok(scroll <= inner, `${url} at ${width} px is ${scroll} px wide`);
    }
    await page.close();
  }
});

// Reported, not asserted: the time from the click until the selection is
// styled and laid out, and until the next frame is drawn (which waits for the
// display's next tick as well).
test('a page of 1,000 call-outs and rows answers a click at once', async () => {
  const page = await browser.context.newPage();
  await page.goto(bigPage);
  const times = await page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const laidOut = [], drawn = [];
    for (let i = 0; i < 40; ++i) {
      const pos = String(1 + ((i * 397) % 1000));
      const target = i % 2
        ? document.querySelector(`tr[data-pos="${pos}"]`)
        : document.querySelector(`svg [data-pos="${pos}"] text`);
      await frame();
      const start = performance.now();
      target.dispatchEvent(new MouseEvent('click', { bubbles: true }));
      document.body.getBoundingClientRect();
      laidOut.push(performance.now() - start);
      await frame();
      drawn.push(performance.now() - start);
      if (document.querySelectorAll('[aria-selected="true"]').length !== 2) throw new Error(`position ${pos}`);
    }
    return [laidOut, drawn].map((list) => list.sort((a, b) => a - b));
  });
  const figure = (list) => `median ${list[list.length >> 1].toFixed(1)} ms, worst ${list[list.length - 1].toFixed(1)} ms`;
  console.log(`click on a page of ${Big} call-outs and ${Big} rows (target 50 ms): ` +
    `selection laid out ${figure(times[0])}; next frame drawn ${figure(times[1])}`);
  await page.close();
});
