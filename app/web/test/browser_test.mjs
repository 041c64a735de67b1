// The web build as a player on a phone would use it: headless Chromium (Debian's) emulating a phone with
// touch, the page served from 127.0.0.1. Taps open chapter 1 and level 1 and start it, a thumb on the stick
// and another on fire move the player and shoot, a screenshot of the level is checked; then the runner's
// autopilot plays the level to its results, several fixed frames per animation frame (headless Chromium
// draws a few frames a second here), and after a reload the progress is still there.
//
//   node browser_test.mjs WEB_DIR [SCREENSHOT_DIR]
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer, { KnownDevices } from 'puppeteer-core';

const webDir = process.argv[2];
const shotDir = process.argv[3] || join(webDir, 'screenshots');
const chromium = process.env.FPS_CHROMIUM || '/usr/bin/chromium';
if (!webDir) {
  console.error('usage: node browser_test.mjs WEB_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}
mkdirSync(shotDir, { recursive: true });

let passed = 0;
let failed = 0;
function check(ok, what) {
  if (ok) {
    passed++;
    console.log(`ok: ${what}`);
  } else {
    failed++;
    console.log(`FAILED: ${what}`);
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function waitFor(what, condition, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A PNG's pixels (8-bit RGB or RGBA, as Chromium writes them), enough to tell a blank picture from a scene.
function decodePng(buffer) {
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      pixels[y * stride + x] = value & 255;
    }
  }
  return { width, height, channels, pixels };
}

/// Distinct colours (coarsely quantised) in a band of rows of the picture.
function coloursIn(png, fromRow, toRow) {
  const seen = new Set();
  for (let y = fromRow; y < toRow; y += 2)
    for (let x = 0; x < png.width; x += 2) {
      const i = (y * png.width + x) * png.channels;
      seen.add(((png.pixels[i] >> 4) << 8) | ((png.pixels[i + 1] >> 4) << 4) | (png.pixels[i + 2] >> 4));
    }
  return seen.size;
}

const port = await freePort();
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', webDir],
  { stdio: 'ignore' });
const profile = mkdtempSync(join(tmpdir(), 'fps-web-test-'));
let browser = null;
const errors = [];
const consoleLines = [];
try {
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--autoplay-policy=no-user-gesture-required', '--no-first-run', '--no-default-browser-check'],
  });
  const page = await browser.newPage();
  await page.emulate(KnownDevices['Pixel 5 landscape']);
  page.on('console', (m) => {
    consoleLines.push(m.text());
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  // ?pilot: the game runs in the runner's session, so the autopilot can take the level over.
  const url = `http://127.0.0.1:${port}/index.html?pilot`;
  await waitFor('the server', async () => {
    try {
      return (await fetch(url)).ok;
    } catch {
      return false;
    }
  }, 20);

  const started = Date.now();
  await page.goto(url);
  await waitFor('the menu', () => page.evaluate(() => window.fpsStatus && window.fpsStatus()?.frames > 0), 60);
  const firstMenu = Date.now() - started;
  console.log(`first menu frame after ${firstMenu} ms`);
  let status = await page.evaluate(() => window.fpsStatus());
  check(status.scene === 0, 'the menu scene is up');
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  check(ratio > 2 && Math.abs(status.size[2] - ratio) < 1e-3 && status.size[0] === 851,
    `the game lays out for the phone's 851 CSS pixels at its pixel ratio ${ratio}`);
  await page.screenshot({ path: join(shotDir, 'menu.png') });

  const tap = async (path) => {
    const where = await waitFor(path, () => page.evaluate((p) => window.fpsLocate(p), path), 10);
    await page.touchscreen.tap(where.x, where.y);
    await new Promise((r) => setTimeout(r, 500));
    await page.screenshot({ path: join(shotDir, `tap-${path.replaceAll('/', '_')}.png`) });
  };
  await tap('Canvas/MainPanel/Play');
  await tap('Canvas/ModePanel/1');
  await tap('Canvas/LevelPanel/1');
  await tap('Canvas/LevelPanel/InfoPanel/Play');
  await waitFor('the level', async () => {
    const s = await page.evaluate(() => window.fpsStatus());
    return s.scene === 1 && s.player !== null;
  }, 60);
  check(true, 'taps on play, chapter 1, level 1 and play start the level');
  check(consoleLines.some((l) => /level 1 started: \d+ enemies/.test(l)), 'the timeline tells the mission\'s start in the console');
  await page.screenshot({ path: join(shotDir, 'level.png') });

  // Thumbs at once, through the DevTools touch events: the stick pushed forward, another thumb dragging
  // the look area, then fire held as well.
  status = await page.evaluate(() => window.fpsStatus());
  const before = status;
  const [sx, sy, radius] = status.controls.stick;
  const fire = status.controls.buttons.Fire;
  check(fire !== undefined, 'the on-screen controls have a fire button');
  const lookX = 851 * 0.6, lookY = 393 * 0.35;
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: sx, y: sy, id: 1 }]);
  await touch('touchMove', [{ x: sx, y: sy - radius, id: 1 }]);
  await touch('touchStart', [{ x: sx, y: sy - radius, id: 1 }, { x: lookX, y: lookY, id: 2 }]);
  for (let i = 1; i <= 10; i++) {
    await touch('touchMove', [{ x: sx, y: sy - radius, id: 1 }, { x: lookX + 4 * i, y: lookY, id: 2 }]);
    await new Promise((r) => setTimeout(r, 50));
  }
  const looking = await page.evaluate(() => window.fpsStatus());
  await touch('touchEnd', []); // every finger up
  await touch('touchStart', [{ x: sx, y: sy, id: 1 }, { x: fire[0], y: fire[1], id: 3 }]);
  await touch('touchMove', [{ x: sx, y: sy - radius, id: 1 }, { x: fire[0], y: fire[1], id: 3 }]);
  await new Promise((r) => setTimeout(r, 2000));
  status = await page.evaluate(() => window.fpsStatus());
  await page.screenshot({ path: join(shotDir, 'play.png') });
  await touch('touchEnd', []);
  check(looking.fingers === 2 && status.fingers === 2, `two fingers are held at once (${looking.fingers} looking, ${status.fingers} firing)`);
  const turned = Math.acos(Math.max(-1, Math.min(1,
    before.player.facing[0] * looking.player.facing[0] + before.player.facing[2] * looking.player.facing[2])));
  const moved = Math.hypot(status.player.at[0] - before.player.at[0], status.player.at[2] - before.player.at[2]);
  console.log(`turned ${(turned * 180 / Math.PI).toFixed(1)} degrees, moved ${moved.toFixed(2)} m, ` +
    `shots ${before.gun && before.gun.shotsFired} -> ${status.gun && status.gun.shotsFired}`);
  check(turned > 0.05, 'a drag on the look area turns the player while the stick is held');
  check(moved > 0.5, 'the stick moves the player');
  check(status.gun && status.gun.shotsFired > before.gun.shotsFired, 'fire shoots');
  const heard = await page.evaluate(() => ({ played: window.fpsSoundsPlayed || 0, state: fpsAudio && fpsAudio.state }));
  check(heard.played > 0 && heard.state === 'running', `the page's synthesiser plays (${heard.played} sounds, audio ${heard.state})`);

  const png = decodePng(await page.screenshot({ path: join(shotDir, 'play.png') }));
  check(png.width === Math.round(851 * ratio) || png.width === 851, 'the screenshot is the phone\'s screen');
  check(coloursIn(png, 0, png.height) > 12, 'the level is drawn (not a blank picture)');
  check(coloursIn(png, Math.floor(png.height * 0.75), png.height) > 6, 'the controls show at the bottom of the screen');

  // The page's cost: main-thread CPU time per frame while the level plays (swiftshader draws on the CPU
  // too, so a phone's GPU does better).
  await cdp.send('Performance.enable');
  const taskTime = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = await taskTime(), f0 = (await page.evaluate(() => window.fpsStatus())).frames;
  await new Promise((r) => setTimeout(r, 3000));
  const t1 = await taskTime(), f1 = (await page.evaluate(() => window.fpsStatus())).frames;
  console.log(`level 1: ${f1 - f0} frames in 3 s, ${((t1 - t0) * 1000 / Math.max(1, f1 - f0)).toFixed(2)} ms CPU per frame`);

  // The autopilot plays on from here, two seconds of game time per animation frame, until the results show.
  const handedOver = await page.evaluate(() => window.fpsStatus());
  check(await page.evaluate(() => window.fpsPilot(120)), 'the autopilot takes the level over');
  const pilotStarted = Date.now();
  await waitFor('the results', () => page.evaluate(() => !window.fpsStatus().piloted), 100);
  const ended = await page.evaluate(() => window.fpsStatus());
  const results = await page.evaluate(() => window.fpsLocate('Canvas/CompletePanel'));
  console.log(`the autopilot played ${(ended.time - handedOver.time).toFixed(1)} s of game time to the results in ` +
    `${((Date.now() - pilotStarted) / 1000).toFixed(1)} s, ${ended.frames - handedOver.frames} frames drawn`);
  check(results && results.width > 100, 'the mission ends on its complete panel');
  check(consoleLines.some((l) => /mission complete \(level 1\)/.test(l)), 'the timeline tells the outcome in the console');
  await new Promise((r) => setTimeout(r, 1500));
  await page.screenshot({ path: join(shotDir, 'results.png') });

  // Progress: what the win stored (coins, level 2 open) is read back after a reload.
  const won = (await page.evaluate(() => window.fpsStatus())).keys;
  await waitFor('the save', () => page.evaluate(() => !window.fpsStatus().unsaved && !Module.fpsSaving), 20);
  await page.reload();
  await waitFor('the menu after the reload', () => page.evaluate(() => window.fpsStatus && window.fpsStatus()), 60);
  status = await page.evaluate(() => window.fpsStatus());
  check(won.Coins > 0 && status.keys.Coins === won.Coins && status.keys['2Unlocked'] === true &&
    status.keys.ChapterSelected === 1, `after a reload the stored progress is still there (coins ${status.keys.Coins}, level 2 open)`);
} catch (e) {
  failed++;
  console.log(`FAILED: ${e.message}`);
} finally {
  if (browser) await browser.close();
  server.kill('SIGTERM');
  rmSync(profile, { recursive: true, force: true });
}
for (const e of errors) console.log(`page error: ${e}`);
check(errors.length === 0, 'no page errors');
writeFileSync(join(shotDir, 'console.txt'), consoleLines.join('\n') + '\n');
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
