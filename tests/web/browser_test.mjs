// The web build in Debian's Chromium, played with real clicks: the start-up report,
// the title, a new game and its first story line, the first day opened, and after a
// reload the save found again in the browser's storage. Exits 77 (skipped) when
// Chromium, the web build or playwright-core is missing.
//   node tests/web/browser_test.mjs <web build folder>
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { serve, CHROMIUM_ARGS, first_frame, shot, differ, colour, distance, settle } from './page.mjs';

const SKIP = 77;
const root = resolve(process.argv[2] || 'build-web');
const chromium_path = process.env.ZHUOYU_CHROMIUM || '/usr/bin/chromium';
function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(SKIP);
}
if (!existsSync(chromium_path)) skip(`no Chromium at ${chromium_path}`);
if (!existsSync(resolve(root, 'zhuoyu.wasm'))) skip(`no web build in ${root} (scripts/web.sh build)`);
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  skip('playwright-core is not installed (scripts/web.sh installs it)');
}

// Places on the 1280 x 720 screen, which the 1280 x 720 page shows one to one.
const NEW_GAME = [640, 338], CONTINUE_BG = [490, 400], NEW_GAME_BG = [490, 325];
const SKIP_STORY = [1195, 41], OPEN_SHOP = [640, 543], STORY_TEXT = [150, 420, 900, 620];
const SAVE = '/libsdl/灼语食堂/zhuoyu_save.json';

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const server = await serve(root);
const browser = await chromium.launch({ executablePath: chromium_path, args: CHROMIUM_ARGS });
const errors = [];
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  let lines = [];
  page.on('console', m => {
    lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', e => errors.push(e.message));
  const started = async () => {
    lines = [];
    await page.waitForFunction(() => true);
    const t = await first_frame(page);
    check(lines.some(l => l.startsWith('DATA_OK')), 'the start-up report says DATA_OK');
    await page.mouse.move(2, 2);
    return t;
  };

  await page.goto(server.url);
  const to_title = await started();
  check(await settle(page, 'title'), 'the title holds still');
  check(await differ(page, 'title', null) > 0.3, 'the title is drawn (the canvas is not blank)');
  const disabled = distance(await colour(page, 'title', ...CONTINUE_BG), await colour(page, 'title', ...NEW_GAME_BG));
  check(disabled > 12, `继续游戏 is disabled on a first visit (its button differs from 新游戏 by ${disabled})`);

  // Chromium under automation lets sound start before any gesture; hold it back the way
  // a browser does for people, so the click has to start it.
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  await page.mouse.click(...NEW_GAME);
  await settle(page, 'story1', 'title');
  check(await page.evaluate(() => Module.SDL2.audioContext.state) === 'running', 'the first click starts the sound');
  check(await differ(page, 'story1', 'title') > 0.2, '新游戏 opens the story (the picture changed)');
  check(await differ(page, 'story1', null) > 0.3, 'the story is drawn');
  await page.keyboard.press('Space');
  await settle(page, 'story2', 'story1');
  check(await differ(page, 'story2', 'story1', STORY_TEXT) > 0.005, 'Space steps to the next story line');

  await page.mouse.click(...SKIP_STORY);
  check(await settle(page, 'card', 'story2'), 'the day opens with its card');
  const syncs = await page.evaluate(() => (Module.zhuoyuSync ? Module.zhuoyuSync.done : 0));
  await page.mouse.click(...OPEN_SHOP);
  // The opened day is saved, then copied to IndexedDB in the background.
  const synced = await page.waitForFunction(([s, syncs]) => {
    const sync = Module.zhuoyuSync;
    return FS.analyzePath(s).exists && sync && sync.done > syncs && !sync.busy && !sync.again;
  }, [SAVE, syncs], { timeout: 20000 }).then(() => true, () => false);
  check(synced, 'opening the day writes the save and copies it to IndexedDB');

  // A taller window: the 16:9 screen sits between bars, as in the desktop window.
  await page.setViewportSize({ width: 900, height: 700 });
  await settle(page, 'tall', 'card');
  check(await differ(page, 'tall', null, [0, 0, 900, 90]) < 0.01 && await differ(page, 'tall', null, [0, 110, 900, 590]) > 0.3,
    'a taller window letterboxes the screen');
  await page.setViewportSize({ width: 1280, height: 720 });
  // Held as a person holds a key: the page may ask for fullscreen only while handling
  // an input event, so the game's request waits for the key's release.
  const press = async key => { await page.keyboard.down(key); await page.waitForTimeout(300); await page.keyboard.up(key); };
  await page.waitForTimeout(500);
  await press('F11');
  const full = await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 5000 }).then(() => true, () => false);
  check(full, 'F11 goes fullscreen');
  await press('F11');
  await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 }).catch(() => {});

  await page.reload();
  await started();
  check(await page.evaluate(s => FS.analyzePath(s).exists, SAVE), 'after a reload the save is back from IndexedDB');
  await settle(page, 'title2');
  const enabled = distance(await colour(page, 'title2', ...CONTINUE_BG), await colour(page, 'title2', ...NEW_GAME_BG));
  check(enabled <= 12, `继续游戏 is enabled after the reload (its button differs from 新游戏 by ${enabled})`);
  await page.mouse.click(CONTINUE_BG[0] + 150, CONTINUE_BG[1]);
  await settle(page, 'continued', 'title2');
  check(await differ(page, 'continued', 'title2') > 0.2, '继续游戏 leaves the title for the saved game');

  check(errors.length === 0, `no errors on the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  console.log(`time to the title: ${Math.round(to_title)} ms after navigation`);
} finally {
  await browser.close();
  await server.close();
}
console.log(failures.length ? `${failures.length} failed` : 'all passed');
process.exit(failures.length ? 1 : 0);
