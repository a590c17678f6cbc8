// The browser test's own helpers: the file server keeps to its folder, and snapshot
// differences name the paths where two states part.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import { fileFor } from './server.mjs';
import { differences } from './state_diff.mjs';

describe('fileFor', () => {
  const root = '/srv/page';
  const cases = [
    ['/pogosaw.html', '/srv/page/pogosaw.html'],
    ['/sub/a.js?v=2', '/srv/page/sub/a.js'],
    ['/a%20b.data', '/srv/page/a b.data'],
    ['/../secret', '/srv/page/secret'],
    ['/%2e%2e/%2e%2e/etc/passwd', '/srv/page/etc/passwd'],
    ['/..%2f..%2fetc/passwd', '/srv/page/etc/passwd'],
    ['/', '/srv/page'],
    ['/%zz', null],
    ['/a%00.html', null],
  ];
  for (const [url, want] of cases)
    test(`${url} -> ${want}`, () => assert.equal(fileFor(root, url), want && path.normalize(want)));
});

describe('differences', () => {
  test('equal states have none', () => {
    const s = { frame: 3, objects: [{ name: 'Player', position: [0, 0.05, 1] }] };
    assert.deepEqual(differences(s, structuredClone(s)), []);
  });

  test('name each differing leaf with its path and the object it belongs to', () => {
    const native = { frame: 149, objects: [{ name: 'Floor', id: 7 }, { name: 'Player', position: [0, 0.05, 1] }], only: 1 };
    const browser = { frame: 149, objects: [{ name: 'Floor', id: 7 }, { name: 'Player', position: [0, 0.05, 1.5] }], extra: true };
    assert.deepEqual(differences(native, browser), [
      '.objects[1](Player).position[2]: native 1, browser 1.5 (by 0.500)',
      '.only: only native has it',
      '.extra: only the browser has it',
    ]);
  });

  test('different lengths and types count as differences', () => {
    assert.deepEqual(differences({ a: [1, 2] }, { a: [1] }), ['.a: 2 entries native, 1 in the browser']);
    assert.deepEqual(differences({ a: '1' }, { a: 1 }), ['.a: native "1", browser 1']);
    assert.deepEqual(differences({ a: null }, { a: {} }), ['.a: native null, browser {}']);
  });
});
