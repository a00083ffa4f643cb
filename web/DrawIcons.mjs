// The page's home-screen icons, drawn here rather than kept as pictures: a
// curl of wood seen end-on, just pared off the stick under it, in the colours
// of the game's roll and stick materials on the page's own dark blue.
//
//   node web/DrawIcons.mjs OUT_DIR
//
// Writes icon-192.png and icon-512.png (a rounded tile, clear around it) and
// icon-maskable-512.png (full bleed: the launcher cuts its own shape, so the
// drawing keeps inside the central circle every mask leaves whole).
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { deflateSync } from 'node:zlib';

const rgb = (r, g, b) => [Math.round(r * 255), Math.round(g * 255), Math.round(b * 255), 255];
const colour = {
  page: [0x1d, 0x27, 0x33, 255],
  rollOutside: rgb(1.0, 0.78, 0.22),
  rollInside: rgb(1.0, 0.88, 0.45),
  rollEdge: rgb(0.90, 0.58, 0.12),
  stickBark: rgb(0.60, 0.38, 0.20),
  stickDark: rgb(0.42, 0.25, 0.12),
  groovePared: rgb(0.98, 0.84, 0.60),
  grooveLid: rgb(0.72, 0.50, 0.28),
};

// What lies at (x, y) in the unit square of the drawing (y down), or null.
function Drawing(x, y) {
  // The roll: an Archimedean spiral strip, wound tighter to the middle.
  const cx = 0.5, cy = 0.41, rMin = 0.05, rMax = 0.27, pitch = 0.055;
  const dx = x - cx, dy = y - cy;
  const r = Math.hypot(dx, dy);
  if (r <= rMax && r >= rMin) {
    const turn = (Math.atan2(dy, dx) / (2 * Math.PI) + 1) % 1;
    const along = (r - rMin) / pitch - turn;
    const f = along - Math.floor(along);
    if (f < 0.72) {
      if (f < 0.12 || f > 0.62) return colour.rollEdge;
      return f < 0.36 ? colour.rollInside : colour.rollOutside;
    }
  }
  // The stick, its pared groove on top where the curl came from.
  if (x >= 0.10 && x <= 0.90 && y >= 0.68 && y <= 0.84) {
    if (y < 0.715) return x < 0.5 ? colour.grooveLid : colour.groovePared;
    return y > 0.80 ? colour.stickDark : colour.stickBark;
  }
  return null;
}

function InRoundedTile(x, y, inset, radius) {
  const lo = inset + radius, hi = 1 - inset - radius;
  const qx = Math.max(lo - x, 0, x - hi), qy = Math.max(lo - y, 0, y - hi);
  return x >= inset && x <= 1 - inset && y >= inset && y <= 1 - inset && Math.hypot(qx, qy) <= radius;
}

// `scale` shrinks the drawing about the centre (the maskable one keeps inside
// the central circle of 40 % radius that every mask leaves); `tile` false
// fills the whole square with the page colour.
function Render(size, { tile, scale }) {
  const samples = 4;
  const pixels = Buffer.alloc(size * size * 4);
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const u = (px + (sx + 0.5) / samples) / size, v = (py + (sy + 0.5) / samples) / size;
          let c = null;
          if (!tile || InRoundedTile(u, v, 0.02, 0.2)) {
            c = Drawing(0.5 + (u - 0.5) / scale, 0.5 + (v - 0.5) / scale) || colour.page;
          }
          if (!c) continue;
          // Premultiplied, so the tile's soft edge blends to clear, not to black.
          for (let k = 0; k < 3; k++) sum[k] += c[k] * c[3] / 255;
          sum[3] += c[3];
        }
      }
      const n = samples * samples, o = (py * size + px) * 4;
      const a = sum[3] / n;
      for (let k = 0; k < 3; k++) pixels[o + k] = a > 0 ? Math.round((sum[k] / n) * 255 / a) : 0;
      pixels[o + 3] = Math.round(a);
    }
  }
  return EncodePng(size, size, pixels);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function Crc(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function Chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(Crc(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
function EncodePng(width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;   // bits per channel
  header[9] = 6;   // RGBA
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Chunk('IHDR', header),
    Chunk('IDAT', deflateSync(rows, { level: 9 })), Chunk('IEND', Buffer.alloc(0))]);
}

export const kIcons = [
  ['icon-192.png', 192, { tile: true, scale: 1 }],
  ['icon-512.png', 512, { tile: true, scale: 1 }],
  ['icon-maskable-512.png', 512, { tile: false, scale: 0.72 }],
];

export function WriteIcons(out) {
  mkdirSync(out, { recursive: true });
  for (const [name, size, how] of kIcons) writeFileSync(path.join(out, name), Render(size, how));
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  if (!process.argv[2]) {
    console.error('usage: node web/DrawIcons.mjs OUT_DIR');
    process.exit(2);
  }
  WriteIcons(process.argv[2]);
}
