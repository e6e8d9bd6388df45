// Serving the web build and looking at what the page shows, for the browser test and
// the measurements.
import { createServer } from 'node:http';
import { existsSync, readFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png'
};

// A static server on a free loopback port, sending the .br beside a file as a real host
// would; answers the base URL and a close function.
export async function serve(root) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    if (!file.startsWith(root) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
    const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    const packed = /\bbr\b/.test(req.headers['accept-encoding'] || '') && existsSync(file + '.br');
    if (packed) Object.assign(headers, { 'Content-Encoding': 'br', Vary: 'Accept-Encoding' });
    res.writeHead(200, headers);
    res.end(readFileSync(packed ? file + '.br' : file));
  });
  const sockets = new Set();
  server.on('connection', s => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise(ok => server.listen(0, '127.0.0.1', ok));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise(ok => { server.close(ok); for (const s of sockets) s.destroy(); })
  };
}

export const CHROMIUM_ARGS = ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];

// Waits for the first frame of the game's main loop; answers its time since navigation (ms).
export async function first_frame(page, timeout = 120000) {
  await page.waitForFunction(() => window.Browser && Browser.mainLoop && Browser.mainLoop.currentFrameNumber > 0,
    null, { timeout, polling: 100 });
  return page.evaluate(() => performance.now());
}

// Screenshots decoded inside the page, kept there by name, so pixels never cross the wire.
export async function shot(page, name) {
  const png = (await page.screenshot()).toString('base64');
  await page.evaluate(async ([name, png]) => {
    const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    (window.__shots ||= {})[name] = g.getImageData(0, 0, bitmap.width, bitmap.height);
  }, [name, png]);
}

// The share of pixels (0..1) that differ by more than a little between two shots, or
// between a shot and its own first pixel's colour when b is null (a blank canvas is 0).
export function differ(page, a, b, region = null) {
  return page.evaluate(([a, b, region]) => {
    const A = window.__shots[a], B = b ? window.__shots[b] : null;
    const [x0, y0, x1, y1] = region || [0, 0, A.width, A.height];
    let n = 0, total = 0;
    for (let y = y0; y < y1; y += 2) {
      for (let x = x0; x < x1; x += 2) {
        const i = (y * A.width + x) * 4, j = B ? i : 0;
        const other = B ? B.data : A.data;
        const d = Math.abs(A.data[i] - other[j]) + Math.abs(A.data[i + 1] - other[j + 1]) + Math.abs(A.data[i + 2] - other[j + 2]);
        if (d > 24) n++;
        total++;
      }
    }
    return n / total;
  }, [a, b, region]);
}

// The mean colour of a small square of a shot.
export function colour(page, name, x, y, r = 3) {
  return page.evaluate(([name, x, y, r]) => {
    const S = window.__shots[name];
    const sum = [0, 0, 0];
    let n = 0;
    for (let j = y - r; j <= y + r; j++) for (let i = x - r; i <= x + r; i++) {
      const k = (j * S.width + i) * 4;
      sum[0] += S.data[k]; sum[1] += S.data[k + 1]; sum[2] += S.data[k + 2]; n++;
    }
    return sum.map(v => Math.round(v / n));
  }, [name, x, y, r]);
}

export function distance(c1, c2) {
  return Math.abs(c1[0] - c2[0]) + Math.abs(c1[1] - c2[1]) + Math.abs(c1[2] - c2[2]);
}

// Takes shots as `name` until the screen has changed from shot `from` (when given) and
// then holds still between two shots; false when that does not happen in time. A
// loaded machine draws slowly, so the test waits for what it looks for, not a fixed time.
export async function settle(page, name, from = null, timeout = 20000) {
  const end = Date.now() + timeout;
  let changed = !from, previous = null;
  while (Date.now() < end) {
    await page.waitForTimeout(250);
    await shot(page, name);
    if (!changed) {
      changed = await differ(page, name, from) > 0.02;
      if (!changed) continue;
    }
    if (previous && await differ(page, name, previous) < 0.01) return true;
    previous = `${name}.previous`;
    await page.evaluate(([a, b]) => { window.__shots[b] = window.__shots[a]; }, [name, previous]);
  }
  return false;
}

// A PNG file decoded inside the page and kept by name, as shot() keeps a screenshot.
export async function load_png(page, name, bytes) {
  await page.evaluate(async ([name, png]) => {
    const data = Uint8Array.from(atob(png), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([data], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    (window.__shots ||= {})[name] = g.getImageData(0, 0, bitmap.width, bitmap.height);
  }, [name, Buffer.from(bytes).toString('base64')]);
}

// The lines of text in a region of a shot: each run of rows with light pixels (text on
// a dark panel) as its top, bottom and right end. Two screens that break a text alike
// give the same lines within a pixel or two, whatever draws them.
export function text_lines(page, name, region) {
  return page.evaluate(([name, [x0, y0, x1, y1]]) => {
    const S = window.__shots[name];
    const light = (x, y) => { const k = (y * S.width + x) * 4; return S.data[k] + S.data[k + 1] + S.data[k + 2] > 330; };
    const lines = [];
    let open = null;
    for (let y = y0; y < y1; y++) {
      let right = -1;
      for (let x = x0; x < x1; x++) if (light(x, y)) right = x;
      if (right >= 0) {
        if (!open) open = { top: y, bottom: y, right };
        open.bottom = y;
        open.right = Math.max(open.right, right);
      } else if (open) {
        lines.push(open);
        open = null;
      }
    }
    if (open) lines.push(open);
    return lines;
  }, [name, region]);
}
