// Debian's Chromium driven by playwright-core, the way every browser script
// here starts it: headless, a fresh profile, nothing that talks to the
// network on its own, and a record of everything that would have.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const chromiumPath = process.env.IPCAT_CHROMIUM || '/usr/bin/chromium';

export async function loadPlaywright() {
  try {
    return await import('playwright-core');
  } catch {
    return null;
  }
}

export async function launch(playwright, viewport = { width: 1280, height: 900 }) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ipcat-chromium-'));
  const context = await playwright.chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    viewport,
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update',
      '--disable-sync'],
  });
  const offences = [];
  const watch = (page) => {
    page.on('request', (request) => {
      if (!request.url().startsWith('file:')) offences.push(`request to ${request.url()}`);
    });
    page.on('console', (message) => {
      if (message.type() === 'error') offences.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => offences.push(`page error: ${error.message}`));
  };
  context.pages().forEach(watch);
  context.on('page', watch);
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, offences, close };
}

// The catalogue of `workspace` written by the built tool into `folder`.
export function writeCatalogue(tool, workspace, folder) {
  execFileSync(tool, ['html', workspace, folder], {
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
}
