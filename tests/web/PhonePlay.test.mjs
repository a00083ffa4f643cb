// Plays the browser build as a phone player would: opens the page in headless
// Chromium at phone size with touch, presses and lifts one finger, then two (the roll
// flies only when the last is up), plays level 1 through with the screen kept awake
// (the wake lock granted) until the level-passed form, and reloads to find level 2
// kept, then reloads again offline. Everything is read from the game's "curlwood: ..."
// console lines.
//
//   make test-web                     (builds the page first)
//   CURLWOOD_WEB_ROOT=dir             the served folder (default build-web)
//   CURLWOOD_WEB_LEVEL_SECONDS=s      how long level 1 may take (default 240)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { StartStaticServer } from './lib/StaticServer.mjs';
import { PhoneBrowser, Sleep } from './lib/PhoneBrowser.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const root = path.resolve(process.env.CURLWOOD_WEB_ROOT || path.join(repo, 'build-web'));
const levelSeconds = Number(process.env.CURLWOOD_WEB_LEVEL_SECONDS || 240);

const line = {
  ready: /curlwood: ready level=(\d+)/,
  rollStarted: /curlwood: roll started/,
  rollThrown: /curlwood: roll thrown radius=([0-9.eE+-]+)/,
  saved: /curlwood: saved level=(\d+) coins=(\d+)/,
  savedLevel2: /curlwood: saved level=2 coins=\d+/,
  loadedLevel2: /curlwood: loaded save level=2 coins=\d+/,
  stats: /curlwood: stats .*/,
  awake: /curlwood: wake lock held/,
  asleep: /curlwood: wake lock released/,
  refused: /curlwood: wake lock refused/,
  offline: /curlwood: offline copy ready build=/,
};

// What the bot does on the desktop: long presses so the rolls grow, short
// lifts between them. Level 1 asks for about 60 units of paring at 5 units a
// second, so a dozen presses with the end of the level make it.
const holdMs = 3000;
const liftMs = 400;

test('a phone player grows and throws a roll, with one finger and two, passes level 1, and finds level 2 kept after a reload',
  { timeout: (levelSeconds + 240) * 1000 }, async (t) => {
    const page = path.join(root, 'index.html');
    assert.ok(existsSync(page), `${page} is missing: build the page first (make web)`);

    const server = await StartStaticServer(root);
    let phone;
    try {
      phone = await PhoneBrowser.Launch({ grant: ['screen-wake-lock'], origin: server.url.replace(/\/$/, '') });
      const seconds = () => ((Date.now() - phone.started) / 1000).toFixed(1);

      await phone.Open(server.url);
      t.diagnostic(`WebGL 2: ${await phone.GlRenderer()}`);
      const ready = await phone.WaitForLine(line.ready, { timeoutMs: 120000, what: '"curlwood: ready"' });
      t.diagnostic(`ready at level ${ready[1]} after ${seconds()} s`);
      assert.equal(ready[1], '1', 'a fresh profile starts at level 1');
      assert.ok(!phone.Seen(line.awake), 'no wake lock before the run starts');

      // One press and lift: a roll is grown, then thrown. The black mask over
      // the switch from the loading form still fades for 0.2 s after ready and
      // takes a touch that lands on it, so a press at once can start no roll.
      // A player presses again, and so does this test (six times at most, reported).
      let { from, missed } = await phone.PressUntilLine(line.rollStarted,
        { tries: 6, timeoutMs: 6000, liftMs, what: '"curlwood: roll started" after a touch' });
      if (missed) t.diagnostic(`${missed} press(es) started no roll before one did`);
      await phone.WaitForLine(line.awake, { timeoutMs: 10000, what: '"curlwood: wake lock held" once the run is under way' });
      await Sleep(1500);
      await phone.TouchUp();
      const thrown = await phone.WaitForLine(line.rollThrown,
        { from, timeoutMs: 15000, what: '"curlwood: roll thrown" after the finger lifted' });
      const radius = Number(thrown[1]);
      assert.ok(Number.isFinite(radius) && radius > 0, `a thrown roll has a radius, not "${thrown[1]}"`);
      t.diagnostic(`roll thrown radius=${thrown[1]}`);

      // Two fingers: the roll keeps growing while either is down and flies
      // only when the last one lifts, as the game counts fingers.
      const a = { x: 150, y: 520, id: 1 }, b = { x: 240, y: 560, id: 2 };
      from = phone.Mark();
      await phone.Touches('touchStart', [a]);
      await phone.WaitForLine(line.rollStarted, { from, timeoutMs: 6000, what: '"curlwood: roll started" under the first finger' });
      await phone.Touches('touchStart', [a, b]);
      await Sleep(800);
      const oneUp = phone.Mark();
      await phone.Touches('touchEnd', [b]);  // the first finger lifts, the second stays
      await Sleep(1200);
      assert.ok(!phone.Seen(line.rollThrown, oneUp), 'a roll is thrown while a second finger is still down');
      await phone.Touches('touchEnd', []);
      await phone.WaitForLine(line.rollThrown,
        { from: oneUp, timeoutMs: 15000, what: '"curlwood: roll thrown" once both fingers are up' });
      t.diagnostic('two fingers: the roll flew only when both were up');

      // Play on until level 1 is passed and saved.
      from = phone.Mark();
      const deadline = Date.now() + levelSeconds * 1000;
      let presses = 0;
      while (!phone.Seen(line.savedLevel2, from)) {
        if (Date.now() > deadline) {
          const saves = phone.log.slice(from).filter((l) => line.saved.test(l.text)).map((l) => l.text);
          assert.fail(`no "curlwood: saved level=2" within ${levelSeconds} s of play (${presses} presses;` +
            ` saves seen: ${saves.length ? saves.join(', ') : 'none'})`);
        }
        await phone.TouchDown();
        await Sleep(holdMs);
        await phone.TouchUp();
        await Sleep(liftMs);
        presses++;
      }
      t.diagnostic(`level 2 saved after ${presses} presses, ${seconds()} s in`);
      await phone.WaitForLine(line.asleep, { from, timeoutMs: 10000, what: '"curlwood: wake lock released" on the level-passed form' });
      assert.ok(!phone.Seen(line.refused), 'the granted wake lock is not refused');
      await phone.WaitForLine(line.offline, { timeoutMs: 30000, what: '"curlwood: offline copy ready"' });
      // A save that is still being written to the page's storage must not be cut by the reload.
      await Sleep(1000);

      from = phone.Mark();
      await phone.Reload();
      await phone.WaitForLine(line.loadedLevel2,
        { from, timeoutMs: 120000, what: '"curlwood: loaded save level=2" after the reload' });
      const again = await phone.WaitForLine(line.ready, { from, timeoutMs: 120000, what: '"curlwood: ready" after the reload' });
      assert.equal(again[1], '2', 'the reloaded page goes on at level 2');

      // Offline (the underground): the page, its script, wasm and data from the
      // offline copy, the save from the browser's storage.
      await server.Stop();
      await phone.SetOffline(true);
      from = phone.Mark();
      await phone.Reload();
      await phone.WaitForLine(line.loadedLevel2,
        { from, timeoutMs: 120000, what: '"curlwood: loaded save level=2" after a reload offline' });
      const offline = await phone.WaitForLine(line.ready, { from, timeoutMs: 120000, what: '"curlwood: ready" offline' });
      assert.equal(offline[1], '2', 'offline, the page goes on at the saved level');
      t.diagnostic('offline reload: ready at level 2');
      const stats = phone.log.filter((l) => line.stats.test(l.text)).at(-1);
      if (stats) t.diagnostic(stats.text);
    } catch (e) {
      e.message += `\n${phone ? phone.Dump() : '(the browser did not start)'}`;
      throw e;
    } finally {
      if (phone) await phone.Close();
      await server.Stop();
    }
  });
