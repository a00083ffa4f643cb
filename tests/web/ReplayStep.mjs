// The game's own step on the page for one recorded run, beside the desktop's:
// plays REPLAY (curlwood --record) in the page (?replay=) in headless
// Chromium and prints the page's "replay done" line (its step time less
// drawing, and the run's digest). The screen is a small one: software GL
// draws it quickly, and the step does not depend on it.
//
//   node tests/web/ReplayStep.mjs REPLAY [WEB_ROOT]      (WEB_ROOT: build-web)
//   curlwood --replay REPLAY --stats --digest            (the desktop's, headless)
import { copyFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { StartStaticServer } from './lib/StaticServer.mjs';
import { PhoneBrowser, Within } from './lib/PhoneBrowser.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [replayArg, rootArg] = process.argv.slice(2);
if (!replayArg || !existsSync(replayArg)) {
  console.error('usage: node tests/web/ReplayStep.mjs REPLAY [WEB_ROOT]');
  process.exit(2);
}
const root = path.resolve(rootArg || path.join(repo, 'build-web'));
const served = mkdtempSync(path.join(tmpdir(), 'curlwood-replay-'));
for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data']) copyFileSync(path.join(root, f), path.join(served, f));
copyFileSync(replayArg, path.join(served, 'run.txt'));

let server;
let phone;
try {
  await Within((async () => {
    server = await StartStaticServer(served);
    phone = await PhoneBrowser.Launch({ size: { width: 180, height: 320, deviceScaleFactor: 1 } });
    await phone.Open(`${server.url}?replay=run.txt`);
    const done = await phone.WaitForLine(/curlwood: replay done .*/, { timeoutMs: 600000, what: '"curlwood: replay done"' });
    console.log(done[0]);
  })(), 660000, 'the replay took longer than 660 s');
} catch (e) {
  console.error(`replay failed: ${e.message}`);
  if (phone) console.error(phone.Dump());
  process.exitCode = 1;
} finally {
  if (phone) await phone.Close();
  if (server) await server.Stop();
  rmSync(served, { recursive: true, force: true });
}
