// measure.mjs: frame times of the page in headless Chromium (SwiftShader), level 0's start of
// the gameplay scene standing still, as docs/performance.md reports them.
// Usage: node web/tests/measure.mjs [BUILD_WEB_DIR]
import path from 'node:path';
import { serve, launch, framesPast, game } from './harness.mjs';

const server = await serve(path.resolve(process.argv[2] || 'build-web'));
const browser = await launch();
const views = [['1280x720 at 1x', { width: 1280, height: 720, deviceScaleFactor: 1 }],
               ['844x390 at 3x (phone)', { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true }]];
for (const [name, view, query] of views.flatMap(([n, v]) => [[n + ', low', v, '?quality=low'], [n + ', high', v, '?quality=high']])) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(view);
  await page.goto(server.url + query);
  await framesPast(page, 10);
  await game.storeInt(page, 'Baloon', 1);
  await game.loadScene(page, 2);
  await framesPast(page, 300, 300000);
  const start = await page.evaluate(() => [Module.cmFrames, performance.now()]);
  await framesPast(page, 240, 300000);
  const end = await page.evaluate(() => [Module.cmFrames, performance.now()]);
  const times = await page.evaluate(() => Module.ccall('cm_frame_times', 'string', ['number'], [Module.cmGame]));
  const [step, frame] = times.split(',').map(Number);
  const fps = ((end[0] - start[0]) * 1000) / (end[1] - start[1]);
  console.log(`${name}: ${fps.toFixed(1)} fps; CPU per frame ${frame.toFixed(2)} ms (step ${step.toFixed(2)} ms)`);
  await context.close();
}
await browser.close();
await server.close();
