// What the page needs besides the linker's index.html, .js, .wasm and .data,
// made after every link in the build folder:
//   - the home-screen icons (web/DrawIcons.mjs) and the web app manifest;
//   - the build's version, a hash of the script, wasm, data and page, written
//     into the page (its <meta name="curlwood-build"> and the ?v= of the
//     script it loads) and into the script's first line;
//   - sw.js, the offline worker, naming its cache by that version.
// Running it again over a folder it stamped gives the same version for the
// same files, and a new one when any of them changed.
//
//   node web/PostLink.mjs BUILD_DIR
import { createHash } from 'node:crypto';
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { WriteIcons } from './DrawIcons.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = process.argv[2];
if (!dir) {
  console.error('usage: node web/PostLink.mjs BUILD_DIR');
  process.exit(2);
}
const file = (name) => path.join(dir, name);
const placeholder = '@CURLWOOD_BUILD@';

// The script's own line naming its build; taken off again before hashing.
const scriptStamp = /^var CURLWOOD_SCRIPT_BUILD = "[^"]*";\n/;
const pageStamps = [
  [/(<meta name="curlwood-build" content=")[^"]*(")/, (v) => `$1${v}$2`],
  [/(var CURLWOOD_BUILD = ")[^"]*(")/, (v) => `$1${v}$2`],
  [/(src="index\.js)(?:\?v=[^"]*)?(")/, (v) => `$1?v=${v}$2`],
];

let script = readFileSync(file('index.js'), 'utf8').replace(scriptStamp, '');
let page = readFileSync(file('index.html'), 'utf8');
for (const [re] of pageStamps) {
  if (!re.test(page)) throw new Error(`index.html has no ${re}: is it made from web/shell.html?`);
}
const unstamped = pageStamps.reduce((p, [re, put]) => p.replace(re, put(placeholder)), page);

WriteIcons(dir);
copyFileSync(path.join(here, 'manifest.webmanifest'), file('manifest.webmanifest'));

const hash = createHash('sha256');
for (const part of [Buffer.from(script), readFileSync(file('index.wasm')), readFileSync(file('index.data')),
  Buffer.from(unstamped), readFileSync(file("manifest.webmanifest")),
  ...["icon-192.png", "icon-512.png", "icon-maskable-512.png"].map((n) => readFileSync(file(n)))]) {
  hash.update(String(part.length)).update(part);
}
const version = hash.digest('hex').slice(0, 16);

writeFileSync(file('index.js'), `var CURLWOOD_SCRIPT_BUILD = "${version}";\n${script}`);
writeFileSync(file('index.html'), pageStamps.reduce((p, [re, put]) => p.replace(re, put(version)), page));
writeFileSync(file('sw.js'), readFileSync(path.join(here, 'sw.js'), 'utf8').replaceAll(placeholder, version));
console.log(`curlwood page: build ${version}`);
