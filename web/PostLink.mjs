// What the page needs besides the linker's index.html, .js, .wasm and .data,
// made after every link in the build folder:
//   - the content the first level does not show, left out of the packed data
//     and copied under assets/ in the build folder, with the digest of each
//     file written into the page and the offline worker (the page fetches it
//     once the game is ready);
//   - the home-screen icons (web/DrawIcons.mjs) and the web app manifest;
//   - the build's version, a hash of the script, wasm, data, page and that
//     later content, written into the page (its <meta name="curlwood-build">
//     and the ?v= of the script, wasm and data it loads) and into the
//     script's first line;
//   - sw.js, the offline worker, naming its cache by that version.
// Running it again over a folder it stamped gives the same version for the
// same files, and a new one when any of them changed; without the content
// arguments it keeps the later content the folder has.
//
//   node web/PostLink.mjs BUILD_DIR [CONTENT_DIR LATER_FILE...]
//   CONTENT_DIR     the folder the page's content is packed from (its /assets)
//   LATER_FILE      a file under it, relative to it, that comes after the start
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { WriteIcons } from './DrawIcons.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [dir, contentDir, ...laterFiles] = process.argv.slice(2);
if (!dir || (contentDir && laterFiles.length === 0)) {
  console.error('usage: node web/PostLink.mjs BUILD_DIR [CONTENT_DIR LATER_FILE...]');
  process.exit(2);
}
const file = (name) => path.join(dir, name);
const placeholder = '@CURLWOOD_BUILD@';
// The page fetches the later content under this folder, and the game reads it from /assets.
const laterRoot = 'assets';

// The later content: copied afresh when named, else what the folder holds.
if (contentDir) {
  rmSync(file(laterRoot), { recursive: true, force: true });
  for (const rel of laterFiles) {
    if (path.isAbsolute(rel) || rel.split(/[\\/]/).includes('..')) throw new Error(`${rel}: not a path inside ${contentDir}`);
    const from = path.join(contentDir, rel);
    if (!existsSync(from)) throw new Error(`${from} is missing: the later content names a file there is not`);
    mkdirSync(path.dirname(file(path.join(laterRoot, rel))), { recursive: true });
    copyFileSync(from, file(path.join(laterRoot, rel)));
  }
}
function Walk(rel) {
  const abs = file(rel);
  if (!existsSync(abs)) return [];
  return readdirSync(abs, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))
    .flatMap((e) => (e.isDirectory() ? Walk(`${rel}/${e.name}`) : e.isFile() ? [`${rel}/${e.name}`] : []));
}
const later = Walk(laterRoot).map((rel) => ({
  path: rel, size: readFileSync(file(rel)).length,
  sha256: createHash('sha256').update(readFileSync(file(rel))).digest('hex'),
}));
const laterJson = JSON.stringify(later);

// The script's own line naming its build; taken off again before hashing.
const scriptStamp = /^var CURLWOOD_SCRIPT_BUILD = "[^"]*";\n/;
const pageStamps = [
  [/(<meta name="curlwood-build" content=")[^"]*(")/, (v) => `$1${v}$2`],
  [/(var CURLWOOD_BUILD = ")[^"]*(")/, (v) => `$1${v}$2`],
  [/(src="index\.js)(?:\?v=[^"]*)?(")/, (v) => `$1?v=${v}$2`],
  [/(href="index\.wasm)(?:\?v=[^"]*)?(")/, (v) => `$1?v=${v}$2`],
  [/(href="index\.data)(?:\?v=[^"]*)?(")/, (v) => `$1?v=${v}$2`],
];
const laterStamp = /((?:var CURLWOOD_LATER|const LATER) = ).*?(;\s*\/\/ @CURLWOOD_LATER@)/;

let script = readFileSync(file('index.js'), 'utf8').replace(scriptStamp, '');
let page = readFileSync(file('index.html'), 'utf8');
for (const re of [...pageStamps.map(([re]) => re), laterStamp]) {
  if (!re.test(page)) throw new Error(`index.html has no ${re}: is it made from web/shell.html?`);
}
page = page.replace(laterStamp, (_, a, b) => `${a}${laterJson}${b}`);
const unstamped = pageStamps.reduce((p, [re, put]) => p.replace(re, put(placeholder)), page);

WriteIcons(dir);
copyFileSync(path.join(here, 'manifest.webmanifest'), file('manifest.webmanifest'));

const hash = createHash('sha256');
for (const part of [Buffer.from(script), readFileSync(file('index.wasm')), readFileSync(file('index.data')),
  Buffer.from(unstamped), readFileSync(file("manifest.webmanifest")),
  ...["icon-192.png", "icon-512.png", "icon-maskable-512.png"].map((n) => readFileSync(file(n))),
  ...later.flatMap((l) => [Buffer.from(l.path), readFileSync(file(l.path))])]) {
  hash.update(String(part.length)).update(part);
}
const version = hash.digest('hex').slice(0, 16);

const worker = readFileSync(path.join(here, 'sw.js'), 'utf8');
if (!laterStamp.test(worker)) throw new Error(`web/sw.js has no ${laterStamp}`);
writeFileSync(file('index.js'), `var CURLWOOD_SCRIPT_BUILD = "${version}";\n${script}`);
writeFileSync(file('index.html'), pageStamps.reduce((p, [re, put]) => p.replace(re, put(version)), page));
writeFileSync(file('sw.js'), worker.replace(laterStamp, (_, a, b) => `${a}${laterJson}${b}`).replaceAll(placeholder, version));
console.log(`curlwood page: build ${version}` +
  (later.length ? `, ${later.length} later file(s) of ${later.reduce((s, l) => s + l.size, 0)} bytes` : ''));
