// The built page (build-web/, or CM_WEB_OUT) in headless Chromium on SwiftShader at a phone's
// landscape size: it loads and draws the consent screen, a touch on Accept reaches the splash,
// two fingers at once walk and fire, and the saved state outlives a reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, mkdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch, open, framesPast, game, pixels, touch } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const out = path.resolve(root, process.env.CM_WEB_OUT || 'build-web');
const screens = process.env.CM_WEB_SCREENS;

let server, profile, browser;

before(async () => {
  server = await serve(out);
  profile = await mkdtemp(path.join(tmpdir(), 'citymission-browser-'));
  browser = await launch(profile);
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (profile) await rm(profile, { recursive: true, force: true });
});

async function shot(page, name) {
  if (!screens) return;
  await mkdir(screens, { recursive: true });
  await page.screenshot({ path: path.join(screens, `${name}.png`) });
}

// The rounds left, in the magazine and in reserve ("11/24").
const rounds = (label) => {
  const m = /^(\d+)\/(\d+)$/.exec(label);
  assert.ok(m, `an ammo label: ${label}`);
  return Number(m[1]) + Number(m[2]);
};
const green = ([r, g, b]) => g > 140 && r < 110 && b < 130;

test('the page loads and the consent screen is drawn, then a touch on Accept reaches the splash', async () => {
  const page = await open(browser, server.url);
  assert.equal(await game.scene(page), 0);
  const accept = await game.centre(page, 'Canvas/ConsentPanel/AcceptButton');
  const policy = await game.centre(page, 'Canvas/ConsentPanel/PrivacyButton');
  // Beside the labels, inside the buttons.
  const inside = ({ x, y }) => ({ x: x - 55, y: y + 14 });
  const [onAccept, onPolicy, corner] = await pixels(page, [inside(accept), inside(policy), { x: 8, y: 8 }]);
  assert.ok(green(onAccept), `Accept is green: ${onAccept}`);
  assert.ok(onPolicy[2] > 180 && onPolicy[0] < 120, `Privacy policy is blue: ${onPolicy}`);
  assert.ok(corner.every((c) => c < 60), `the background is dark: ${corner}`);
  await shot(page, 'web-consent');

  await page.touchscreen.tap(accept.x, accept.y);
  await page.waitForFunction(() => Module.cmGestured === true);
  await framesPast(page, 5);
  assert.equal(await game.read(page, 'Canvas/ConsentPanel.active'), 'false');
  assert.equal(await game.read(page, 'Canvas/SplashPanel.active'), 'true');
  await shot(page, 'web-splash');
  // The splash leads on to the menu.
  await page.waitForFunction(() => Module.ccall('cm_scene', 'number', ['number'], [Module.cmGame]) === 1,
                             { timeout: 30000 });
  await framesPast(page, 5);
  await shot(page, 'web-menu');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('a tap on FIRE fires; two fingers at once hold the stick and fire: the ammo counts down while the player walks', async () => {
  const page = await open(browser, server.url);
  await game.storeInt(page, 'Baloon', 1);
  await game.loadScene(page, 2);
  await page.waitForFunction(() => Module.ccall('cm_scene', 'number', ['number'], [Module.cmGame]) === 2);
  await framesPast(page, 5);
  const ammo = 'Canvas/Controls/ItemPanel/BulletLabel/BulletQuantity.Text.text';
  assert.equal(await game.read(page, ammo), '12/36');
  const stick = await game.centre(page, 'Canvas/Controls/Joystick');
  const fire = await game.centre(page, 'Canvas/Controls/FireButton');
  // A tap on FIRE fires.
  await page.touchscreen.tap(fire.x, fire.y);
  await framesPast(page, 5);
  const tapped = rounds(await game.read(page, ammo));
  assert.ok(tapped < 48, `a tap fired: ${tapped}`);
  const from = await game.read(page, 'Player0.position');
  // The move stick first, then fire beside it; the stick pushed forward while fire is held.
  await touch(page, 'touchStart', [{ ...stick, id: 1 }]);
  await touch(page, 'touchStart', [{ ...stick, id: 1 }, { ...fire, id: 2 }]);
  await touch(page, 'touchMove', [{ x: stick.x, y: stick.y - 50, id: 1 }, { ...fire, id: 2 }]);
  await framesPast(page, 30);
  // Both still held: the pistol has fired and the player has walked meanwhile.
  assert.equal(await game.read(page, 'Canvas/Controls/FireButton.VirtualButton.isPressed'), 'true');
  const left = await game.read(page, ammo);
  assert.ok(rounds(left) < tapped, `fired: ${left}`);
  assert.notEqual(await game.read(page, 'Player0.position'), from, 'the player walked');
  await shot(page, 'web-two-fingers');
  // The browser's touch input lifts both together.
  await touch(page, 'touchEnd', []);
  await framesPast(page, 3);
  assert.equal(await game.read(page, 'Canvas/Controls/FireButton.VirtualButton.isPressed'), 'false');
  const still = await game.read(page, 'Player0.position');
  await framesPast(page, 10);
  assert.equal(await game.read(page, 'Player0.position'), still, 'the player stopped');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('the saved cash survives a page reload', async () => {
  const page = await open(browser, server.url);
  const cash = 123457;
  await game.storeInt(page, 'TotalCash', cash);
  await page.waitForFunction(() => Module.ccall('cm_synced', 'number', ['number'], [Module.cmGame]) === 1);
  await page.reload();
  await framesPast(page, 10);
  assert.equal(await game.savedInt(page, 'TotalCash'), cash);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('the quality follows the device: low on a software rasteriser, unless the page asks', async () => {
  for (const [query, high] of [['', false], ['?quality=high', true], ['?quality=low', false]]) {
    const page = await open(browser, server.url + query);
    assert.equal(await game.highQuality(page), high, `quality at ${query || 'the device'}`);
    await page.browserContext().close();
  }
});
