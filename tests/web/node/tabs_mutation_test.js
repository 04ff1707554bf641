'use strict';
// Each rule of the sheets, taken out of a copy of the page's modules, must make
// the simulation of tabs (tabs_world.js) fail: a rule whose absence no history
// shows would be a rule the simulation does not guard. One row a rule: in which
// file, which text is taken out, and what stands in its place (a rule written
// in two places has two such triples).
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { runWorld } = require('./tabs_world.js');

const WEB = path.join(__dirname, '..', '..', '..', 'web');
// One seed for the whole table, whose 10,000 histories meet every rule below.
const SEED = 3;
const RULES = [
  ['a change is stamped later than every change the tab has seen', 'sheet_store.js',
    'store.last = Math.max(store.clock(), store.last + 1);', 'store.last = Math.max(store.clock(), store.last);'],
  ['a change is stamped after the tab has read what the storage holds', 'sheet_store.js',
    'function changeSheet(store, id, part, value) {\n    readStoredSheet(store, id);', 'function changeSheet(store, id, part, value) {',
    'sheet_tab.js', '    KalkSheets.readStoredSheet(tab.store, seen);\n    if (!stillShown(tab, seen)) {\n      settle(tab);\n      return false;\n    }\n    KalkSheets.changeSheet',
    '    if (!stillShown(tab, seen)) {\n      settle(tab);\n      return false;\n    }\n    KalkSheets.changeSheet'],
  ['a write refused waits, and is tried again with the next', 'sheet_store.js',
    'store.waiting.forEach(function (bases, waiting) {',
    'new Map(id === undefined ? [] : [[id, null]]).forEach(function (bases, waiting) {'],
  ['the history entry carries the waiting changes', 'sheet_tab.js',
    'const changes = keeps ? [] : KalkSheets.waitingChanges(tab.store);', 'const changes = [];'],
  ['a reload takes the entry\'s changes as they were stamped', 'sheet_store.js',
    '      if (!ours || !bases) return;\n',
    '      if (!ours || !bases) return;\n      bases.forEach(function (base, part) { setPart(ours, part, [partOf(ours, part)[0], nextTime(store), store.tab]); });\n'],
  ['of two copies of one change, the one with its text', 'sheet_store.js',
    'return a[0] === null ? b : a;', 'return b;'],
  ['a clear heard writes back every sheet', 'sheet_store.js',
    '      waitAll(store);  // whatever the mark says: it may be another clear\'s since\n', ''],
  ['the page redraws the sheets other tabs changed', 'sheet_tab.js',
    '      if (id === tab.shown) tab.view.fields = true;\n    });\n    // The shown sheet went', '    });\n    // The shown sheet went'],
  ['the focus leaves the fields of a sheet removed elsewhere', 'sheet_tab.js',
    '      tab.view.focusOut = true;\n      showKept(tab);', '      showKept(tab);'],
  ['a press on texts changed meanwhile keeps nothing', 'sheet_tab.js',
    '    if (texts.some(function (text, i) { return text !== now.fields[i]; })) return false;\n', ''],
  ['a waiting change yields to a kept change it never saw', 'sheet_store.js',
    '    bases.forEach(function (base, part) {\n      if (!unseen(part)) return;', '    bases.forEach(function (base, part) {\n      return;'],
  ['a clear is found by the storage\'s mark', 'sheet_store.js',
    '    if (store.generation !== null) {\n      waitAll(store);', '    if (false) {\n      waitAll(store);'],
  ['a tab shown again from the back-forward cache reads the storage', 'sheet_store.js',
    '  function takeStorageAgain(store) {\n    if (!store.storage) return;', '  function takeStorageAgain(store) {\n    return;'],
];

for (const [rule, ...changes] of RULES) {
  test('without the rule that ' + rule + ', the simulation fails', function () {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalk-rule-'));
    try {
      for (const name of ['link_codec.js', 'sheet_store.js', 'sheet_tab.js']) {
        let source = fs.readFileSync(path.join(WEB, name), 'utf8');
        for (let i = 0; i < changes.length; i += 3) {
          if (changes[i] !== name) continue;
          assert.strictEqual(source.split(changes[i + 1]).length, 2, 'the rule\'s text is in ' + name + ' once');
          source = source.replace(changes[i + 1], function () { return changes[i + 2]; });
        }
        fs.writeFileSync(path.join(dir, name), source);
      }
      const details = runWorld(dir, { seed: SEED, runs: Number(process.env.KALK_SIM_RUNS || 10000) });
      assert.ok(details.failed, 'no history of ' + details.numRuns + ' noticed it');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}
