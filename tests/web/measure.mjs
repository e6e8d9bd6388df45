// Figures of the web build in Chromium, by hand (not a test): the time from navigation
// to the title's first frame over three loads, and the time the game's frame takes in
// the kitchen's heating step (the main-loop callback, median and 99th percentile).
//   node tests/web/measure.mjs <web build folder>
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { serve, CHROMIUM_ARGS, first_frame } from './page.mjs';

const root = resolve(process.argv[2] || 'build-web');
const server = await serve(root);
// ZHUOYU_HEADED=1 shows a real window (under Xvfb on a machine without a display).
const browser = await chromium.launch({
  executablePath: process.env.ZHUOYU_CHROMIUM || '/usr/bin/chromium', args: CHROMIUM_ARGS, headless: !process.env.ZHUOYU_HEADED
});
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const pct = (v, p) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor(v.length * p))];
try {
  const loads = [];
  for (let i = 0; i < 3; i++) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    await page.goto(server.url);
    loads.push(await first_frame(page));
    await context.close();
  }
  console.log(`time to the title: median ${Math.round(median(loads))} ms (${loads.map(Math.round).join(', ')})`);

  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.goto(server.url);
  await first_frame(page);
  await page.waitForTimeout(1500);
  const click = async (x, y, wait) => { await page.mouse.click(x, y); await page.waitForTimeout(wait); };
  await click(640, 338, 1000);   // 新游戏
  await click(1195, 41, 1500);   // 跳过 the story
  await click(640, 543, 3000);   // 开门营业; the first customer speaks
  await click(280, 335, 2500);   // the first reply
  await click(280, 240, 1500);   // 开始做菜
  await click(823, 418, 400);    // 米饭
  for (let i = 0; i < 3; i++) await click(815, 637, 400);  // 切菜 until done
  await click(910, 637, 300);    // 下锅: the heat bar runs
  const frames = await page.evaluate(() => new Promise(done => {
    const ml = Browser.mainLoop, run = ml.runIter, times = [], starts = [];
    ml.runIter = function (f) {
      const t = performance.now();
      run.call(this, f);
      times.push(performance.now() - t);
      starts.push(t);
    };
    setTimeout(() => { ml.runIter = run; done({ times, gaps: starts.slice(1).map((t, i) => t - starts[i]) }); }, 2000);
  }));
  if (process.env.ZHUOYU_SHOT) await page.screenshot({ path: process.env.ZHUOYU_SHOT });
  const { times, gaps } = frames;
  console.log(`kitchen heating: ${times.length} frames in 2 s; the game's frame median ${median(times).toFixed(2)} ms, ` +
    `p99 ${pct(times, 0.99).toFixed(2)} ms, max ${Math.max(...times).toFixed(2)} ms; ` +
    `between frames median ${median(gaps).toFixed(1)} ms`);
} finally {
  await browser.close();
  await server.close();
}
