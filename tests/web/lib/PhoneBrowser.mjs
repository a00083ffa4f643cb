// Headless Chromium (Debian's) dressed as a phone: a 390x844 portrait
// viewport at three device pixels per CSS pixel, touch and the mobile flag.
// Keeps every console line of the page, so a test can wait for the game's
// status lines and print the whole log when something goes wrong.
import { chromium } from 'playwright-core';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

export const Phone = { width: 390, height: 844, deviceScaleFactor: 3 };

// WebGL 2 without a GPU: ANGLE over SwiftShader, which this Chromium only
// allows for WebGL when told the software path is wanted.
const softwareGl = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist'];

export function ChromiumPath() {
  const path = process.env.CURLWOOD_CHROMIUM || '/usr/bin/chromium';
  if (!existsSync(path)) {
    throw new Error(`${path} not found: install Debian's chromium (make web-deps), or set CURLWOOD_CHROMIUM`);
  }
  return path;
}

export class PhoneBrowser {
  /**
   * `grant`, `deny`: permissions the page gets or is refused without asking
   * (the web's names, such as 'screen-wake-lock'), for `origin`. `safeArea`: insets in CSS pixels
   * ({ top, bottom, left, right }) the page sees as env(safe-area-inset-*).
   * `size`: another screen than the phone's ({ width, height, deviceScaleFactor }).
   */
  static async Launch({ timeoutMs = 60000, grant = [], deny = [], origin = null, safeArea = null,
    persistent = false, size = Phone } = {}) {
    const launch = {
      executablePath: ChromiumPath(),
      headless: true,
      timeout: timeoutMs,
      // Root in a container has no user namespace for Chromium's sandbox.
      chromiumSandbox: false,
      args: [...softwareGl, '--disable-dev-shm-usage', '--autoplay-policy=no-user-gesture-required'],
    };
    const device = {
      viewport: { width: size.width, height: size.height },
      screen: { width: size.width, height: size.height },
      deviceScaleFactor: size.deviceScaleFactor,
      isMobile: true,
      hasTouch: true,
    };
    // A profile on disk (`persistent`), as a phone's browser has: Chromium
    // installs no app from an incognito-like profile. Removed on Close.
    let browser = null, context, profile = null;
    if (persistent) {
      profile = mkdtempSync(path.join(tmpdir(), 'curlwood-profile-'));
      context = await chromium.launchPersistentContext(profile, { ...launch, ...device });
      browser = context.browser();
    } else {
      browser = await chromium.launch(launch);
      context = await browser.newContext(device);
    }
    const page = context.pages()[0] || await context.newPage();
    const self = new PhoneBrowser(browser, context, page);
    self.profile = profile;
    await self.AttachCdp();
    for (const name of grant) {
      await self.cdp.send('Browser.setPermission', { permission: { name }, setting: 'granted', ...(origin ? { origin } : {}) });
    }
    for (const name of deny) {
      await self.cdp.send('Browser.setPermission', { permission: { name }, setting: 'denied', ...(origin ? { origin } : {}) });
    }
    if (safeArea) {
      const { top = 0, bottom = 0, left = 0, right = 0 } = safeArea;
      await self.cdp.send('Emulation.setSafeAreaInsetsOverride', {
        insets: { top, topMax: top, bottom, bottomMax: bottom, left, leftMax: left, right, rightMax: right },
      });
    }
    return self;
  }

  constructor(browser, context, page) {
    this.browser = browser;
    this.context = context;
    this.page = page;
    this.started = Date.now();
    /** Every console line and page error, in order: { t (ms since launch), text }. */
    this.log = [];
    this.waiters = new Set();
    page.on('console', (m) => this.Record(m.type() === 'log' || m.type() === 'info' ? m.text() : `[${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => this.Record(`[pageerror] ${e.message}`));
    page.on('crash', () => this.Record('[crash] the page crashed'));
    page.on('requestfailed', (r) => this.Record(`[requestfailed] ${r.url()} ${r.failure()?.errorText ?? ''}`));
    page.on('response', (r) => { if (r.status() >= 400) this.Record(`[http ${r.status()}] ${r.url()}`); });
  }

  async AttachCdp() {
    this.cdp = await this.context.newCDPSession(this.page);
    // What the page fetched, as Chromium's network saw it: bytes on the wire
    // (encodedDataLength), and whether the offline worker answered instead.
    this.network = new Map();
    this.cdp.on('Network.requestWillBeSent', (e) => {
      this.network.set(e.requestId, { url: e.request.url, t: Date.now() - this.started, bytes: 0, done: false });
    });
    this.cdp.on('Network.responseReceived', (e) => {
      const r = this.network.get(e.requestId);
      if (r) Object.assign(r, { status: e.response.status, fromServiceWorker: !!e.response.fromServiceWorker,
        fromCache: !!e.response.fromDiskCache, encoding: e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || '' });
    });
    this.cdp.on('Network.loadingFinished', (e) => {
      const r = this.network.get(e.requestId);
      if (r) Object.assign(r, { bytes: e.encodedDataLength, done: true });
    });
    await this.cdp.send('Network.enable');
  }

  /** Requests since the network log was last cleared, in order. */
  Requests() {
    return [...this.network.values()];
  }

  ClearRequests() {
    this.network.clear();
  }

  /** The system takes every touch on the screen (a phone's edge gesture, a call). */
  async TouchCancel() {
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  }

  /** Chromium's own reasons the page cannot be installed as an app ([] when it can). */
  async InstallabilityErrors() {
    const { installabilityErrors } = await this.cdp.send('Page.getInstallabilityErrors');
    return installabilityErrors;
  }

  /**
   * The page hidden or shown, as a phone's home button or a call does. A
   * headless page never stops being visible, so the document says it is
   * hidden and the browser's visibilitychange event follows.
   */
  async SetHidden(hidden) {
    await this.page.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }

  async SetOffline(offline) {
    await this.context.setOffline(offline);
  }

  Record(text) {
    const line = { t: Date.now() - this.started, text };
    this.log.push(line);
    for (const w of this.waiters) w(line);
  }

  /** Index of the next log line; WaitForLine(re, { from }) looks only at lines from there. */
  Mark() {
    return this.log.length;
  }

  /**
   * Resolves with the regex match of the first console line matching `re`
   * (at or after `from`), or rejects after `timeoutMs` naming what it waited for.
   */
  WaitForLine(re, { from = 0, timeoutMs = 30000, what = String(re) } = {}) {
    for (let i = from; i < this.log.length; i++) {
      const m = re.exec(this.log[i].text);
      if (m) return Promise.resolve(m);
    }
    return new Promise((resolve, reject) => {
      const done = (fn, v) => { clearTimeout(timer); this.waiters.delete(watch); fn(v); };
      const watch = (line) => {
        const m = re.exec(line.text);
        if (m) done(resolve, m);
        else if (/^\[crash\]/.test(line.text)) done(reject, new Error(`the page crashed while waiting for ${what}`));
      };
      const timer = setTimeout(() => done(reject, new Error(`no console line ${what} within ${timeoutMs} ms`)),
        timeoutMs);
      this.waiters.add(watch);
    });
  }

  /** True once a line matching `re` has been seen (at or after `from`). */
  Seen(re, from = 0) {
    for (let i = from; i < this.log.length; i++) if (re.test(this.log[i].text)) return true;
    return false;
  }

  async Open(url, { timeoutMs = 60000 } = {}) {
    await this.page.goto(url, { waitUntil: 'load', timeout: timeoutMs });
  }

  async Reload({ timeoutMs = 60000 } = {}) {
    await this.page.reload({ waitUntil: 'load', timeout: timeoutMs });
  }

  // Raw touch events, as a finger makes them: one touch point down, held, up.
  // CSS pixels of the viewport.
  async TouchDown(x = Phone.width / 2, y = Phone.height * 0.6, id = 0) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchStart', touchPoints: [{ x, y, id, radiusX: 8, radiusY: 8, force: 1 }],
    });
  }

  async TouchUp() {
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  /**
   * Several fingers: `type` is touchStart, touchMove or touchEnd and `points`
   * the fingers still on the screen afterwards ({ x, y, id }), so a touchEnd
   * that leaves one point lifts every other.
   */
  async Touches(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p) => ({ radiusX: 8, radiusY: 8, force: 1, ...p })),
    });
  }

  /**
   * Puts a finger down and keeps it there until a console line matches `re`;
   * a press that brings none within `timeoutMs` is lifted and tried again, as
   * a player taps again, `tries` times in all. Resolves with the log mark of
   * the press that worked and how many did not; the finger stays down.
   */
  async PressUntilLine(re, { tries = 3, timeoutMs = 8000, liftMs = 400, what = String(re) } = {}) {
    for (let missed = 0; ; ) {
      const from = this.Mark();
      await this.TouchDown();
      try {
        await this.WaitForLine(re, { from, timeoutMs, what });
        return { from, missed };
      } catch (e) {
        await this.TouchUp();
        if (++missed === tries) throw new Error(`${missed} presses in a row: ${e.message}`);
        await Sleep(liftMs);
      }
    }
  }

  /** The WebGL 2 renderer the page gets (the software one here). */
  async GlRenderer() {
    return this.page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return 'no WebGL 2';
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    });
  }

  async Screenshot(path) {
    await this.page.screenshot({ path, timeout: 30000 });
  }

  /** The whole console log, for a failure message. */
  Dump(last = 400) {
    const lines = this.log.slice(-last).map((l) => `  ${(l.t / 1000).toFixed(2).padStart(8)}s  ${l.text}`);
    const cut = this.log.length > last ? `  ... ${this.log.length - last} earlier lines left out\n` : '';
    return `page console (${this.log.length} lines):\n${cut}${lines.join('\n')}`;
  }

  async Close() {
    await (this.browser || this.context).close().catch(() => {});
    if (this.profile) rmSync(this.profile, { recursive: true, force: true });
  }
}

export const Sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Rejects with `message` once `ms` have passed, unless `promise` settles first. */
export function Within(promise, ms, message) {
  let timer;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(message)), ms); }),
  ]);
}
