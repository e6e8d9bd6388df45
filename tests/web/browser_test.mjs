// The web build in Debian's Chromium, played with real clicks: the start-up report,
// the title, a new game and its first story line, the first day opened, and after a
// reload the save found again in the browser's storage; then a phone held sideways
// and upright (touch, pixel ratio 3), a profile whose storage is refused, and a load
// with the server gone after a first visit. Exits 77 (skipped) when Chromium, the web
// build or playwright-core is missing.
//   node tests/web/browser_test.mjs <web build folder> [desktop zhuoyu, for the pause page's lines]
//   node tests/web/browser_test.mjs <web build folder> --day-card   (the reload at a drawn day card alone)
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { serve, CHROMIUM_ARGS, first_frame, shot, differ, colour, distance, settle, load_png, text_lines } from './page.mjs';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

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
const QUIT = [640, 476], SETTINGS = [1165, 21];
const HELP_TEXT = [388, 568, 900, 672];   // the pause page's help lines
const DAY_CARD = [345, 135, 935, 505];    // the day card's picture and texts

// A screen of the desktop build's screenshot run (PNG bytes), or null without that build.
function desktop_capture(name) {
  const exe = process.argv[3];
  if (exe && exe.startsWith('--')) return null;
  if (!exe || !existsSync(exe)) return null;
  const dir = mkdtempSync(join(tmpdir(), 'zhuoyu-capture-'));
  try {
    execFileSync(exe, ['--capture-all'], {
      env: { ...process.env, ZHUOYU_USER_DIR: dir, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
      stdio: 'ignore', timeout: 240000
    });
    return readFileSync(join(dir, 'shots', `${name}.png`));
  } catch (e) {
    console.log(`the desktop screenshot run failed: ${e.message}`);
    return null;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
const SAVE = '/libsdl/灼语食堂/zhuoyu_save.json';

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// The canvas as shown (CSS px) and its own pixels: both must be 16:9, or the picture
// is stretched.
async function canvas_box(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, pw: c.width, ph: c.height, dpr: devicePixelRatio };
  });
}
async function expect_wide(page, what) {
  // SDL sizes the canvas on the resize event; give it a frame or two
  let b;
  for (let i = 0; i < 20; i++) {
    b = await canvas_box(page);
    if (Math.abs(b.pw / b.ph / (16 / 9) - 1) < 0.01) break;
    await page.waitForTimeout(100);
  }
  const shown = b.w / b.h / (16 / 9), own = b.pw / b.ph / (16 / 9);
  check(Math.abs(shown - 1) < 0.01 && Math.abs(own - 1) < 0.01,
    `${what}: the canvas is 16:9 as shown (${b.w.toFixed(0)} x ${b.h.toFixed(0)} CSS px) and in its pixels (${b.pw} x ${b.ph})`);
  return b;
}
// Where a named control is shown, in CSS px, or null.
async function shown_css(page, name) {
  const r = await page.evaluate(n => Module.ccall('zhuoyu_shown', 'number', ['string'], [n]) ? Module.zhuoyuShown : null, name);
  if (!r) return null;
  const b = await canvas_box(page);
  const k = b.w / 1280;
  return { x: b.x + r[0] * k, y: b.y + r[1] * k, w: r[2] * k, h: r[3] * k };
}
async function is_shown(page, name) {
  return page.evaluate(n => !!Module.ccall('zhuoyu_shown', 'number', ['string'], [n]), name);
}
// A click that the screen answers: a click during a fade may be let by, so it is given
// again (three times at most) until the picture changes from shot `from`.
async function click_on(page, at, name, from) {
  for (let i = 0; i < 3; i++) {
    await page.mouse.click(...at);
    if (await settle(page, name, from, 6000)) return true;
  }
  return false;
}
// The same with a finger.
async function tap_on(page, at, name, from) {
  for (let i = 0; i < 3; i++) {
    await tap(page, ...at);
    if (await settle(page, name, from, 6000)) return true;
  }
  return false;
}
// A tap at a place of the 1280 x 720 screen, wherever the canvas is.
async function tap(page, x, y, wait = 0) {
  const b = await canvas_box(page);
  await page.touchscreen.tap(b.x + x * b.w / 1280, b.y + y * b.h / 720);
  if (wait) await page.waitForTimeout(wait);
}
async function wait_shown(page, name, timeout = 20000) {
  return page.waitForFunction(n => !!Module.ccall('zhuoyu_shown', 'number', ['string'], [n]), name, { timeout, polling: 200 })
    .then(() => true, () => false);
}

const server = await serve(root);
const browser = await chromium.launch({ executablePath: chromium_path, args: CHROMIUM_ARGS });
const errors = [];
if (process.argv[3] === '--day-card') {
  try {
    await day_card_reload(browser, server);
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(failures.length ? `${failures.length} failed` : 'all passed');
  process.exit(failures.length ? 1 : 0);
}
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

  // The pause page's help breaks its lines where the desktop build breaks them.
  const desktop_pause = desktop_capture('17_pause');
  if (desktop_pause) {
    // the status bar's 设置 opens the pause; a new player's first Escape is the guide's
    await page.mouse.click(...SETTINGS);
    await settle(page, 'pause', 'card');
    await load_png(page, 'desktop_pause', desktop_pause);
    const web = await text_lines(page, 'pause', HELP_TEXT), desk = await text_lines(page, 'desktop_pause', HELP_TEXT);
    const same = web.length === desk.length && web.every((l, i) =>
      Math.abs(l.top - desk[i].top) <= 2 && Math.abs(l.bottom - desk[i].bottom) <= 2 && Math.abs(l.right - desk[i].right) <= 3);
    const show = ls => ls.map(l => `${l.top}-${l.bottom}:${l.right}`).join(' ');
    check(same && web.length >= 5, `the pause page's help breaks its lines as on the desktop (web ${show(web)}; desktop ${show(desk)})`);
    await page.keyboard.press('Escape');
    await page.waitForTimeout(500);
  } else {
    console.log('skipped: no desktop build to capture the pause page with');
  }

  // A taller window: the 16:9 screen sits between bars, as in the desktop window.
  await page.setViewportSize({ width: 900, height: 700 });
  await settle(page, 'tall', 'card');
  check(await differ(page, 'tall', null, [0, 0, 900, 90]) < 0.01 && await differ(page, 'tall', null, [0, 110, 900, 590]) > 0.3,
    'a taller window letterboxes the screen');
  await expect_wide(page, '900 x 700');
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
  await context.close();

  await phone(browser, server);
  await storage_refused(browser, server);
  await offline(browser, root);
} finally {
  await browser.close();
  await server.close();
}
console.log(failures.length ? `${failures.length} failed` : 'all passed');
process.exit(failures.length ? 1 : 0);

// A phone held sideways (844 x 390 CSS px at pixel ratio 3, touch only) plays its first
// order by taps; held upright it asks to be turned.
async function phone(browser, server) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(server.url);
  await first_frame(page);
  await settle(page, 'phone_title');
  const b = await expect_wide(page, 'phone 844 x 390');
  check(b.pw <= 2560 && Math.abs(b.pw - Math.round(b.w * 2)) <= 2,
    `the phone's canvas has 2 pixels per CSS px, not its 3 (${b.pw} for ${b.w.toFixed(0)} CSS px)`);
  check(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none'),
    'held sideways, the phone shows no hint to turn it');

  await tap_on(page, NEW_GAME, 'phone_story', 'phone_title');
  await tap_on(page, SKIP_STORY, 'phone_card', 'phone_story');
  await tap_on(page, OPEN_SHOP, 'phone_customer', 'phone_card');
  await page.waitForTimeout(2500);       // the first customer walks in and speaks
  // tapped where the game shows them: a line of one or two rows moves the button below it
  const press = async (name, wait) => {
    const r = await shown_css(page, name);
    if (r) await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
    await page.waitForTimeout(wait);
    return !!r;
  };
  await press('reply_0', 2500);
  await press('action', 1500);
  // the kitchen's targets, once it is open, at least ~44 CSS px each way
  const targets = ['cut_button', 'heat_button', 'stop_button', 'plate_button', 'serve_button', 'ing_rice'];
  const small = [];
  for (const name of targets) {
    const r = await shown_css(page, name);
    if (!r || r.w < 44 || r.h < 44) small.push(`${name} ${r ? `${r.w.toFixed(0)} x ${r.h.toFixed(0)}` : 'not shown'}`);
  }
  check(small.length === 0, `the kitchen's touch targets are at least 44 CSS px${small.length ? ': ' + small.join(', ') : ''}`);
  await press('ing_rice', 500);
  for (let i = 0; i < 6 && await is_shown(page, 'cut_button'); i++) await press('cut_button', 400);
  await press('heat_button', 1800);
  await press('stop_button', 800);
  await press('plate_button', 800);
  await shot(page, 'phone_plated');
  if (process.env.ZHUOYU_SHOTS) await page.screenshot({ path: `${process.env.ZHUOYU_SHOTS}/phone_plated.png` });
  await press('serve_button', 2500);
  await shot(page, 'phone_served');
  if (process.env.ZHUOYU_SHOTS) await page.screenshot({ path: `${process.env.ZHUOYU_SHOTS}/phone_served.png` });
  const hud = await differ(page, 'phone_served', 'phone_customer', hud_region(await canvas_box(page)));
  check(hud > 0.002, `a first order is served by taps alone (the money and the day's customers changed on ${(hud * 100).toFixed(2)} % of the bar since the day opened)`);

  await page.setViewportSize({ width: 390, height: 844 });
  await expect_wide(page, 'phone 390 x 844');
  check(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'),
    'held upright, the phone asks to be turned');
  await context.close();
}

// The status bar along the top of the screen, in the pixels of a shot (device pixels).
function hud_region(b) {
  // the money, the reputation and the day's customers, left of the buttons
  const k = b.dpr;
  return [Math.round(b.x * k), Math.round(b.y * k), Math.round((b.x + b.w * 900 / 1280) * k), Math.round((b.y + b.h * 48 / 720) * k)];
}

// A reload while a drawn day card shows brings back the same card: the page saves as it
// goes. Day 1's card is always the same, so the save is moved on to day 2 first.
async function day_card_reload(browser, server) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.goto(server.url);
  await first_frame(page);
  await settle(page, 'dc_title');
  await click_on(page, NEW_GAME, 'dc_story', 'dc_title');
  await click_on(page, SKIP_STORY, 'dc_card1', 'dc_story');
  await page.mouse.click(...OPEN_SHOP);
  await page.waitForFunction(s => FS.analyzePath(s).exists, SAVE, { timeout: 20000 }).catch(() => {});
  // moved on at the title, where leaving the page saves nothing over it
  await page.reload();
  await first_frame(page);
  await settle(page, 'dc_title2');
  const moved = await page.evaluate(s => new Promise(done => {
    if (!FS.analyzePath(s).exists) return done(false);
    const doc = JSON.parse(FS.readFile(s, { encoding: 'utf8' }));
    doc.day = 2;
    delete doc.day_event;
    FS.writeFile(s, JSON.stringify(doc));
    FS.syncfs(false, err => done(!err));
  }), SAVE);
  check(moved, 'a day-2 save is put in the browser\'s storage');
  const to_card = async name => {
    await page.reload();
    await first_frame(page);
    await settle(page, `${name}_title`);
    await page.mouse.click(CONTINUE_BG[0] + 150, CONTINUE_BG[1]);
    return settle(page, name, `${name}_title`);
  };
  check(await to_card('dc_card2') && await page.evaluate(s => JSON.parse(FS.readFile(s, { encoding: 'utf8' })).day === 2, SAVE),
    '继续游戏 opens day 2 with its card');
  const first = await page.screenshot();   // the page's own shots go with the reload
  await page.waitForTimeout(500);
  await to_card('dc_again');
  await load_png(page, 'dc_card2', first);
  const d = await differ(page, 'dc_again', 'dc_card2', DAY_CARD);
  if (process.env.ZHUOYU_SHOTS) await page.screenshot({ path: `${process.env.ZHUOYU_SHOTS}/day_card_again.png` });
  check(d < 0.01, `a reload at the day card shows the same card (${(d * 100).toFixed(2)} % of the card differs)`);
  await context.close();
}

// Storage refused (no IndexedDB, lasting storage denied): the player is told the save
// failed, and the page says that lasting storage was refused.
async function storage_refused(browser, server) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    // as a profile that blocks site data: opening the database is refused
    IDBFactory.prototype.open = () => { throw new DOMException('site data is blocked', 'SecurityError'); };
    if (navigator.storage) {
      navigator.storage.persist = () => Promise.resolve(false);
      navigator.storage.persisted = () => Promise.resolve(false);
    }
  });
  const page = await context.newPage();
  const lines = [];
  page.on('console', m => lines.push(m.text()));
  await page.goto(server.url);
  await first_frame(page);
  await settle(page, 'denied_title');
  await click_on(page, NEW_GAME, 'denied_story', 'denied_title');
  await click_on(page, SKIP_STORY, 'denied_card', 'denied_story');
  await page.mouse.click(...OPEN_SHOP);
  const told = await wait_shown(page, 'save_failed_dialog');
  if (process.env.ZHUOYU_SHOTS) await page.screenshot({ path: `${process.env.ZHUOYU_SHOTS}/denied.png` });
  check(told, 'with storage refused, opening the day shows 存档失败');
  check(lines.some(l => l.includes('无法写入存档')), `and the reason is logged as a failed save${told ? '' : ': ' + lines.filter(l => /存储|存档/.test(l)).join(' | ')}`);
  const note = await page.evaluate(() => document.getElementById('note').textContent);
  check(note.includes('没有答应长期保存'), `the page says lasting storage was refused ("${note}")`);
  await context.close();
}

// After a first visit the service worker holds the build: with the server gone the
// page still reaches the title.
async function offline(browser, root) {
  const own = await serve(root);
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.goto(own.url);
  await first_frame(page);
  const cached = await page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!(reg && reg.active && navigator.serviceWorker.controller);
  }, null, { timeout: 30000, polling: 250 }).then(() => true, () => false);
  if (!cached) await page.reload();   // the first load is not controlled until the worker claims it
  const kept = await page.evaluate(async () => {
    const keys = (await caches.keys()).filter(k => k.startsWith('zhuoyu-'));
    const icons = JSON.parse(await (await fetch('manifest.webmanifest')).text()).icons.map(i => i.src);
    const found = await Promise.all(icons.map(async src => (await fetch(src)).ok));
    return { keys, version: ZHUOYU_BUILD.version, icons: icons.length, found: found.every(Boolean) };
  });
  check(kept.keys.length === 1 && kept.keys[0] === `zhuoyu-${kept.version}`,
    `the offline copy is kept under this build's version alone (${kept.keys.join(', ')})`);
  check(kept.icons >= 2 && kept.found, `the manifest's ${kept.icons} icons are there`);
  await own.close();
  await page.reload();
  const ok = await first_frame(page, 60000).then(() => true, () => false);
  check(ok && await settle(page, 'offline_title'), 'with the server gone, the page starts from the offline copy');
  if (ok) check(await differ(page, 'offline_title', null) > 0.3, 'and draws the title');
  if (ok) {
    // 退出 cannot close a tab: it says how to leave, and the page plays on
    await page.mouse.click(...QUIT);
    const told = await wait_shown(page, 'quit_dialog', 10000);
    const frame = await page.evaluate(() => Browser.mainLoop.currentFrameNumber);
    await page.waitForTimeout(500);
    const later = await page.evaluate(() => Browser.mainLoop.currentFrameNumber);
    check(told && later > frame, `退出 in the browser explains itself and the page keeps running (${later - frame} frames in 0.5 s)`);
  }
  await context.close();
}
