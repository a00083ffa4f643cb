// Pictures of the page on a phone-sized headless Chromium (390x844 at three
// device pixels per CSS pixel): the ready screen and the shovel paring with a
// finger held down; then the installed look (standalone: no browser bar, the
// page is the whole screen, as a headless page always is; this Chromium's
// DevTools do not switch the display-mode media feature, and the page has no
// style of its own for it) and a phone with a notch and rounded corners
// (safe-area insets emulated, the notch's shape drawn over the picture where
// the screen would have none). Prints the game's
// frame-time line under software GL.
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
    await phone.Close();
    phone = null;

    // An iPhone-shaped screen at this size: 47 CSS pixels of notch above, 34 of home bar below.
    const notch = { top: 47, bottom: 34 };
    for (const [name, options] of [['standalone.png', {}], ['notch.png', { safeArea: notch }]]) {
      phone = await PhoneBrowser.Launch(options);
      await phone.Open(server.url);
      await phone.WaitForLine(/curlwood: ready level=\d+/, { timeoutMs: 120000, what: '"curlwood: ready"' });
      await Sleep(1500);
      if (options.safeArea) {
        // The hardware the insets stand for: a notch in the top edge and rounded corners.
        await phone.page.evaluate(() => {
          const add = (css) => {
            const d = document.createElement('div');
            d.style.cssText = 'position:fixed;background:#000;pointer-events:none;z-index:9;' + css;
            document.body.appendChild(d);
          };
          add('left:50%;top:0;width:162px;height:34px;margin-left:-81px;border-radius:0 0 20px 20px');
          for (const [x, y] of [['left', 'top'], ['right', 'top'], ['left', 'bottom'], ['right', 'bottom']]) {
            add(`${x}:0;${y}:0;width:44px;height:44px;background:radial-gradient(circle at ${x === 'left' ? '100%' : '0'} ` +
              `${y === 'top' ? '100%' : '0'}, transparent 43px, #000 44px)`);
          }
        });
      }
      await phone.Screenshot(path.join(out, name));
      console.log(`wrote ${path.join(out, name)}`);
      await phone.Close();
      phone = null;
    }
  })(), 280000, 'screenshots took longer than 280 s');
} catch (e) {
  console.error(`screenshots failed: ${e.message}`);
  if (phone) console.error(phone.Dump());
  process.exitCode = 1;
} finally {
  if (phone) await phone.Close();
  if (server) await server.Stop();
}
