// The page as a phone app: Chromium finds it installable, its first visit is
// light and quick (the figures are printed), a touch the system takes lifts
// the finger, a hidden page pauses, a wake lock the browser refuses is said
// once, a second build uploaded over the first takes over on the next load
// whole, offline too, and content fetched after the start that is not of the
// page's build is left out.
//
//   make test-web                 (builds the page first)
//   CURLWOOD_WEB_ROOT=dir         the served folder (default build-web)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { StartStaticServer } from './lib/StaticServer.mjs';
import { PhoneBrowser, Sleep } from './lib/PhoneBrowser.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const root = path.resolve(process.env.CURLWOOD_WEB_ROOT || path.join(repo, 'build-web'));
const pageFiles = ['index.html', 'index.js', 'index.wasm', 'index.data', 'sw.js', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
// A megabyte, as a phone's data plan counts it.
const kDownloadBudget = 1000 * 1000;

// The content the page fetches once the game is ready, as the build wrote it into the page.
function LaterContent(dir) {
  const m = /var CURLWOOD_LATER = (.*?); \/\/ @CURLWOOD_LATER@/.exec(readFileSync(path.join(dir, 'index.html'), 'utf8'));
  assert.ok(m, `${dir}/index.html names no later content`);
  return JSON.parse(m[1]);
}

const line = {
  ready: /curlwood: ready level=(\d+)/,
  later: /curlwood: later content ready files=(\d+) of (\d+) bytes=(\d+)/,
  version: /curlwood: version page=(\S+) script=(\S+)/,
  offline: /curlwood: offline copy ready build=(\S+)/,
  rollStarted: /curlwood: roll started/,
  rollThrown: /curlwood: roll thrown radius=/,
  paused: /curlwood: paused/,
  refused: /curlwood: wake lock refused/,
  resumed: /curlwood: resumed/,
};

function Kb(bytes) {
  return `${(bytes / 1024).toFixed(1)} KB`;
}

// Runs `body(phone, server)` with a phone on a server of `folder`; on failure
// the page's console is added to the message.
async function WithPhone(folder, options, body) {
  const server = await StartStaticServer(folder);
  let phone;
  try {
    phone = await PhoneBrowser.Launch({ ...options, origin: server.url.replace(/\/$/, '') });
    await body(phone, server);
  } catch (e) {
    e.message += `\n${phone ? phone.Dump() : '(the browser did not start)'}`;
    throw e;
  } finally {
    if (phone) await phone.Close();
    await server.Stop();
  }
}

test('a first visit is installable, light and quick; a touch the system takes lifts the finger; hidden pauses',
  { timeout: 240000 }, async (t) => {
    assert.ok(existsSync(path.join(root, 'index.html')), `${root}/index.html is missing: build the page first (make web)`);
    await WithPhone(root, { deny: ['screen-wake-lock'], persistent: true }, async (phone, server) => {
      // The page's animation frames (one game frame each) until "ready": what
      // the time to ready is made of on a machine too busy to show that time.
      await phone.page.addInitScript(() => {
        window.curlwoodFramesSeen = 0;
        const count = () => { window.curlwoodFramesSeen++; requestAnimationFrame(count); };
        requestAnimationFrame(count);
        const log = console.log;
        console.log = function (...args) {
          if (/^curlwood: ready /.test(String(args[0])) && window.curlwoodFramesAtReady === undefined) {
            window.curlwoodFramesAtReady = window.curlwoodFramesSeen;
            window.curlwoodMsAtReady = performance.now();
          }
          return log.apply(this, args);
        };
      });
      const opened = Date.now();
      await phone.Open(server.url);
      const ready = await phone.WaitForLine(line.ready, { timeoutMs: 60000, what: '"curlwood: ready"' });
      const readyMs = phone.log.find((l) => line.ready.test(l.text)).t - (opened - phone.started);
      const atReady = await phone.page.evaluate(() => ({ frames: window.curlwoodFramesAtReady, ms: window.curlwoodMsAtReady }));
      const readyAt = phone.log.find((l) => line.ready.test(l.text)).t;
      await phone.WaitForLine(line.offline, { timeoutMs: 30000, what: '"curlwood: offline copy ready"' });
      const expected = LaterContent(root);
      const later = await phone.WaitForLine(line.later, { timeoutMs: 30000, what: '"curlwood: later content ready"' });
      assert.deepEqual([Number(later[1]), Number(later[2]), Number(later[3])],
        [expected.length, expected.length, expected.reduce((n, l) => n + l.size, 0)], 'all of the later content came');

      // Download: what the page's own requests took off the wire, as Chromium
      // counted it: up to "ready" (what the player waits for), and in all.
      const requests = phone.Requests().filter((r) => r.done);
      const sum = (list) => list.reduce((n, r) => n + r.bytes, 0);
      const total = sum(requests), first = sum(requests.filter((r) => r.t <= readyAt));
      for (const r of requests) {
        t.diagnostic(`  ${new URL(r.url).pathname.padEnd(40)} ${Kb(r.bytes).padStart(10)} ${r.encoding || 'identity'}` +
          `${r.t > readyAt ? ' (after ready)' : ''}${r.fromServiceWorker ? ' (offline copy)' : ''}`);
      }
      t.diagnostic(`first visit: ${Kb(first)} before "ready", ${Kb(total)} in all over ${requests.length} requests ` +
        `(Chromium's network events), ${Kb(server.stats.bytes)} sent by the server (the offline copy's own fetches ` +
        `and checks included); "ready" ${(readyMs / 1000).toFixed(2)} s after navigation ` +
        `(${(atReady.ms / 1000).toFixed(2)} s by the page's clock, ${atReady.frames} animation frames: ` +
        `${(atReady.frames / 60).toFixed(2)} s of them at 60 frames a second)`);
      assert.equal(ready[1], '1', 'a fresh profile starts at level 1');
      assert.ok(total <= kDownloadBudget, `the first visit downloads ${Kb(total)}, over ${Kb(kDownloadBudget)}`);
      assert.ok(server.stats.bytes <= kDownloadBudget,
        `the server sent ${Kb(server.stats.bytes)} for the first visit, over ${Kb(kDownloadBudget)}`);

      const errors = await phone.InstallabilityErrors();
      assert.deepEqual(errors, [], `Chromium finds the page not installable: ${JSON.stringify(errors)}`);

      // A touch the system takes mid-paring: the finger is up, for the page
      // and for the game, and the next touch pares a roll of its own.
      const { from } = await phone.PressUntilLine(line.rollStarted,
        { tries: 6, timeoutMs: 6000, what: '"curlwood: roll started" after a touch' });
      await Sleep(800);
      await phone.TouchCancel();
      await phone.WaitForLine(line.rollThrown,
        { from, timeoutMs: 10000, what: '"curlwood: roll thrown" once the system took the touch' });
      const fingers = await phone.page.evaluate(async () => {
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        return { page: Module._curlwood_fingers_down(), game: Module._curlwood_touches_held() };
      });
      assert.deepEqual(fingers, { page: 0, game: 0 }, 'no finger stays down after a touchcancel');
      const again = phone.Mark();
      await phone.TouchDown();
      await phone.WaitForLine(line.rollStarted, { from: again, timeoutMs: 6000, what: 'a roll under the next touch' });
      await phone.TouchUp();
      await phone.WaitForLine(line.rollThrown, { from: again, timeoutMs: 10000, what: 'that roll thrown' });

      // Hidden (the home button): the game pauses, and goes on when shown.
      const hiddenAt = phone.Mark();
      await phone.SetHidden(true);
      await phone.WaitForLine(line.paused, { from: hiddenAt, timeoutMs: 10000, what: '"curlwood: paused" when hidden' });
      await phone.SetHidden(false);
      await phone.WaitForLine(line.resumed, { from: hiddenAt, timeoutMs: 10000, what: '"curlwood: resumed" when shown' });

      // The wake lock was not granted here: asked for at the run's start and
      // again when the page showed, refused both times, said once, not as an error.
      const refusals = phone.log.filter((l) => /wake lock refused/.test(l.text));
      assert.equal(refusals.length, 1, `one refusal line: ${JSON.stringify(refusals)}`);
      assert.match(refusals[0].text, /^curlwood: wake lock refused/, 'a plain line, not an error');
    });
  });

test('a second build uploaded over the first takes over on the next load, whole, and offline after it',
  { timeout: 240000 }, async (t) => {
    assert.ok(existsSync(path.join(root, 'index.html')), `${root}/index.html is missing: build the page first (make web)`);
    const scratch = mkdtempSync(path.join(tmpdir(), 'curlwood-builds-'));
    try {
      // The first build as it is, and a second whose script differs, stamped by the build's own step.
      const first = path.join(scratch, 'first'), second = path.join(scratch, 'second');
      const files = [...pageFiles, ...LaterContent(root).map((l) => l.path)];
      for (const dir of [first, second]) {
        for (const f of files) cpSync(path.join(root, f), path.join(dir, f));
      }
      appendFileSync(path.join(second, 'index.js'), '\n// the second build\n');
      execFileSync(process.execPath, [path.join(repo, 'web/PostLink.mjs'), second], { stdio: 'pipe' });
      const buildOf = (dir) => /<meta name="curlwood-build" content="([^"]+)"/.exec(
        readFileSync(path.join(dir, 'index.html'), 'utf8'))[1];
      const [v1, v2] = [buildOf(first), buildOf(second)];
      assert.notEqual(v1, v2, 'a changed script is a new build');

      await WithPhone(first, {}, async (phone, server) => {
        await phone.Open(server.url);
        const seen1 = await phone.WaitForLine(line.version, { timeoutMs: 60000, what: '"curlwood: version"' });
        assert.deepEqual([seen1[1], seen1[2]], [v1, v1]);
        await phone.WaitForLine(line.ready, { timeoutMs: 60000, what: '"curlwood: ready"' });
        await phone.WaitForLine(line.offline, { timeoutMs: 30000, what: `"curlwood: offline copy ready build=${v1}"` });

        server.Serve(second);
        let from = phone.Mark();
        await phone.Reload();
        const seen2 = await phone.WaitForLine(line.version, { from, timeoutMs: 60000, what: 'the version after the upload' });
        assert.deepEqual([seen2[1], seen2[2]], [v2, v2], 'the next load is the second build, page and script');
        await phone.WaitForLine(line.ready, { from, timeoutMs: 60000, what: '"curlwood: ready" of the second build' });
        await phone.WaitForLine(new RegExp(`curlwood: offline copy ready build=${v2}`),
          { from, timeoutMs: 30000, what: `"curlwood: offline copy ready build=${v2}"` });
        // The copy is ready once it is stored (the worker's install); the old
        // build's cache goes when the new worker activates, a moment later.
        const caches = await phone.page.evaluate(async (keep) => {
          for (let i = 0; i < 150; i++) {
            const left = (await caches.keys()).filter((n) => n.startsWith('curlwood-'));
            if (left.length === 1 && left[0] === keep) break;
            await new Promise((r) => setTimeout(r, 100));
          }
          const names = (await caches.keys()).filter((n) => n.startsWith('curlwood-'));
          const out = {};
          for (const n of names) {
            const c = await caches.open(n);
            out[n] = await Promise.all((await c.keys()).map(async (r) => {
              const u = new URL(r.url);
              return { name: u.pathname.slice(1) + u.search, size: (await (await c.match(r)).arrayBuffer()).byteLength };
            }));
          }
          return out;
        }, `curlwood-${v2}`);
        assert.deepEqual(Object.keys(caches), [`curlwood-${v2}`], 'the first build\'s cache is gone, the second\'s alone');
        for (const { name, size } of caches[`curlwood-${v2}`]) {
          const file = name.replace(/\?.*$/, '');
          assert.equal(size, readFileSync(path.join(second, file)).length, `cached ${name} is the second build's`);
        }
        t.diagnostic(`build ${v1} then ${v2}: cache curlwood-${v2} holds ${caches[`curlwood-${v2}`].length} files`);

        // Offline: the server gone and the browser off the network, the second build starts from its copy.
        await server.Stop();
        await phone.SetOffline(true);
        phone.ClearRequests();
        from = phone.Mark();
        await phone.Reload();
        const seen3 = await phone.WaitForLine(line.version, { from, timeoutMs: 60000, what: 'the version offline' });
        assert.deepEqual([seen3[1], seen3[2]], [v2, v2]);
        await phone.WaitForLine(line.ready, { from, timeoutMs: 60000, what: '"curlwood: ready" offline' });
        const later = LaterContent(second);
        const laterLine = await phone.WaitForLine(line.later, { from, timeoutMs: 30000, what: 'the later content offline' });
        assert.equal(Number(laterLine[1]), later.length, 'offline, all of the later content comes');
        const laterUrl = new RegExp(later.map((l) => l.path.replace(/[.]/g, '\\.')).join('|'));
        const fromWorker = phone.Requests().filter((r) => r.done && (/index\.(js|wasm|data)/.test(r.url) || laterUrl.test(r.url)));
        assert.ok(fromWorker.length >= 3 + later.length && fromWorker.every((r) => r.fromServiceWorker),
          `offline, the script, wasm, data and later content come from the offline copy: ${JSON.stringify(fromWorker)}`);
      });
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }
  });

test('later content that is not of the page\'s build is left out, said once, and the offline copy waits for a whole build',
  { timeout: 120000 }, async () => {
    assert.ok(existsSync(path.join(root, 'index.html')), `${root}/index.html is missing: build the page first (make web)`);
    const later = LaterContent(root);
    assert.ok(later.length > 0, 'the build fetches some content later');
    const scratch = mkdtempSync(path.join(tmpdir(), 'curlwood-later-'));
    try {
      // A host halfway through an upload: the page of this build, a picture of another.
      for (const f of [...pageFiles, ...later.map((l) => l.path)]) cpSync(path.join(root, f), path.join(scratch, f));
      appendFileSync(path.join(scratch, later[0].path), 'another build');
      await WithPhone(scratch, {}, async (phone, server) => {
        await phone.Open(server.url);
        await phone.WaitForLine(line.ready, { timeoutMs: 60000, what: '"curlwood: ready"' });
        const got = await phone.WaitForLine(line.later, { timeoutMs: 30000, what: '"curlwood: later content ready"' });
        assert.deepEqual([Number(got[1]), Number(got[2])], [later.length - 1, later.length], 'the odd file is left out');
        const missing = phone.log.filter((l) => /curlwood: later content missing/.test(l.text));
        assert.equal(missing.length, 1, `said once: ${JSON.stringify(missing)}`);
        assert.match(missing[0].text, new RegExp(`${later[0].path.replace(/[.]/g, '\\.')} \\(not of build `));
        assert.ok(!phone.log.some((l) => /^\[(error|pageerror)\]/.test(l.text)), 'no error: the game draws the place in colour');
        await Sleep(1500);
        assert.ok(!phone.Seen(line.offline), 'no offline copy of a build whose files do not match it');
      });
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }
  });
