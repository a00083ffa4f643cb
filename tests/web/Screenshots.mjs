// Pictures of the page on a phone-sized headless Chromium (390x844 at three
// device pixels per CSS pixel): the ready screen and the shovel paring with a
// finger held down. Prints the game's frame-time line under software GL.
//
//   node tests/web/Screenshots.mjs OUT_DIR [WEB_ROOT]    (WEB_ROOT: build-web)
//   make web-screenshots OUT=dir
import { mkdirSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { StartStaticServer } from './lib/StaticServer.mjs';
import { PhoneBrowser, Sleep, Within } from './lib/PhoneBrowser.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [outArg, rootArg] = process.argv.slice(2);
if (!outArg) {
  console.error('usage: node tests/web/Screenshots.mjs OUT_DIR [WEB_ROOT]');
  process.exit(2);
}
const out = path.resolve(outArg);
const root = path.resolve(rootArg || path.join(repo, 'build-web'));
if (!existsSync(path.join(root, 'index.html'))) {
  console.error(`${path.join(root, 'index.html')} is missing: build the page first (make web)`);
  process.exit(1);
}
mkdirSync(out, { recursive: true });

const statsLine = /curlwood: stats .*/;
let server;
let phone;
try {
  await Within((async () => {
    server = await StartStaticServer(root);
    phone = await PhoneBrowser.Launch();
    await phone.Open(server.url);
    console.log(`WebGL 2: ${await phone.GlRenderer()}`);
    await phone.WaitForLine(/curlwood: ready level=\d+/, { timeoutMs: 120000, what: '"curlwood: ready"' });
    // Let the first frames settle (fonts, the HUD's tweens) before the picture.
    await Sleep(1500);
    await phone.Screenshot(path.join(out, 'ready.png'));
    console.log(`wrote ${path.join(out, 'ready.png')}`);

    await phone.PressUntilLine(/curlwood: roll started/, { tries: 6, timeoutMs: 6000, what: '"curlwood: roll started"' });
    await Sleep(2000);
    await phone.Screenshot(path.join(out, 'paring.png'));
    console.log(`wrote ${path.join(out, 'paring.png')}`);
    await Sleep(1000);
    await phone.TouchUp();

    // The game prints its frame time now and then; take the newest line.
    const mark = phone.Mark();
    await phone.WaitForLine(statsLine, { from: mark, timeoutMs: 30000, what: '"curlwood: stats"' })
      .catch(() => {});
    const stats = phone.log.filter((l) => statsLine.test(l.text)).at(-1);
    console.log(stats ? stats.text : 'no "curlwood: stats" line was printed');
  })(), 240000, 'screenshots took longer than 240 s');
} catch (e) {
  console.error(`screenshots failed: ${e.message}`);
  if (phone) console.error(phone.Dump());
  process.exitCode = 1;
} finally {
  if (phone) await phone.Close();
  if (server) await server.Stop();
}
