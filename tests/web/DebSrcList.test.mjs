// The deb-src list the browser libraries are fetched with is derived from the
// machine's apt configuration: both file forms, and what must stay out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const script = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../web/deps/deb-src-list.sh');

function Derive(files) {
  const etc = mkdtempSync(path.join(tmpdir(), 'curlwood-apt-'));
  try {
    mkdirSync(path.join(etc, 'sources.list.d'));
    for (const [name, text] of Object.entries(files)) writeFileSync(path.join(etc, name), text);
    return execFileSync('bash', [script, etc], { encoding: 'utf8' }).split('\n').filter(Boolean);
  } finally {
    rmSync(etc, { recursive: true, force: true });
  }
}

const cases = [
  {
    name: 'deb822: every URI with every suite, the keyring kept',
    files: {
      'sources.list.d/debian.sources': [
        'Types: deb',
        '# a comment inside the stanza',
        'URIs: http://mirror.test/debian',
        'Suites: bookworm bookworm-updates',
        'Components: main contrib',
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg',
        '',
        'Types: deb deb-src',
        'URIs: http://a.test/d',
        ' http://b.test/d',
        'Suites: bookworm-security',
        'Components: main',
        'Architectures: amd64 arm64',
        '',
      ].join('\n'),
    },
    want: [
      'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.test/debian bookworm main contrib',
      'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.test/debian bookworm-updates main contrib',
      'deb-src http://a.test/d bookworm-security main',
      'deb-src http://b.test/d bookworm-security main',
    ],
  },
  {
    name: 'deb822: disabled stanzas, source-only stanzas and inline keys stay out',
    files: {
      'sources.list.d/other.sources': [
        'Types: deb',
        'Enabled: no',
        'URIs: http://off.test/',
        'Suites: x',
        'Components: main',
        '',
        'Types: deb-src',
        'URIs: http://src.test/',
        'Suites: y',
        'Components: main',
        '',
        'Types: deb',
        'URIs: http://key.test/',
        'Suites: z',
        'Components: main',
        'Signed-By:',
        ' -----BEGIN PGP PUBLIC KEY BLOCK-----',
        ' .',
        ' abc',
        ' -----END PGP PUBLIC KEY BLOCK-----',
      ].join('\n'),
      'sources.list.d/stale.sources.disabled': 'Types: deb\nURIs: http://stale.test/\nSuites: s\nComponents: main\n',
    },
    want: ['deb-src http://key.test/ z main'],
  },
  {
    name: 'classic: deb lines become deb-src, without architecture, comments dropped',
    files: {
      'sources.list': [
        '# deb http://commented.test/ bookworm main',
        'deb http://classic.test/debian bookworm main # trailing',
        'deb [arch=amd64 signed-by=/k.gpg] http://opts.test/ bookworm main',
        'deb [arch=amd64] http://arch.test/ bookworm main',
        'deb-src http://already.test/ bookworm main',
        '',
      ].join('\n'),
      'sources.list.d/extra.list': 'deb http://extra.test/ bookworm-updates main\n',
    },
    want: [
      'deb-src http://classic.test/debian bookworm main',
      'deb-src [ signed-by=/k.gpg] http://opts.test/ bookworm main',
      'deb-src http://arch.test/ bookworm main',
      'deb-src http://extra.test/ bookworm-updates main',
    ],
  },
  { name: 'no sources at all: an empty list', files: {}, want: [] },
];

for (const c of cases) {
  test(`deb-src list: ${c.name}`, () => {
    assert.deepEqual(Derive(c.files), c.want);
  });
}
