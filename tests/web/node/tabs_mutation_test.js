// Each rule of the sheets and of the page, taken out of a copy of the page's
// modules, must make the simulation of the page in tabs (tabs_world.js) fail: a
// rule whose absence no history shows would be a rule the simulation does not
// guard. One row a rule: in which file, which text is taken out, and what stands
// in its place (a rule written in two places has two such triples).
import test from 'node:test';
import assert from 'node:assert';
import fs from 'fs';
import os from 'os';
import path from 'path';
import { fileURLToPath } from 'url';
import { runWorld, closeWindows } from './tabs_world.js';

const WEB = fileURLToPath(new URL('../../../web', import.meta.url));
// The page's modules and its body, which the simulation reads.
const FILES = ['package.json', 'page.html', 'page.js', 'status_line.js', 'sheet_tab.js', 'sheet_store.js', 'sheet_record.js',
  'older_releases.js', 'backup_format.js', 'link_codec.js'];
// One seed for the whole table, whose histories meet every rule below.
const SEED = 3;
const RULES = [
  ['a change is stamped later than every change the tab has seen', 'sheet_store.js',
    'store.last = Math.max(store.clock(), store.last + 1);', 'store.last = Math.max(store.clock(), store.last);'],
  ['a change is stamped after the tab has read what the storage holds', 'sheet_store.js',
    'export function changeSheet(store, id, part, value) {\n  readStoredSheet(store, id);',
    'export function changeSheet(store, id, part, value) {',
    'sheet_tab.js', '  sheetStore.readStoredSheet(tab.store, seen);\n  if (seen !== tab.shown', '  if (seen !== tab.shown'],
  ['a write refused waits, and is tried again with the next', 'sheet_store.js',
    'store.waiting.forEach(function (bases, waiting) {',
    'new Map(id === undefined ? [] : [[id, null]]).forEach(function (bases, waiting) {'],
  ['the history entry carries the waiting changes', 'sheet_tab.js',
    'const changes = keeps ? [] : sheetStore.waitingChanges(tab.store);', 'const changes = [];'],
  ['a reload takes the entry\'s changes as they were stamped', 'sheet_store.js',
    '    if (!ours || !bases) return;\n',
    '    if (!ours || !bases) return;\n    bases.forEach(function (base, part) { setPart(ours, part, [partOf(ours, part)[0], nextTime(store), store.mark]); });\n'],
  ['of two copies of one change, the one with its text', 'sheet_record.js',
    'return a[0] === null ? b : a;', 'return b;'],
  ['a clear heard writes back every sheet', 'sheet_store.js',
    '    waitAll(store);  // whatever the era says: it may be another clear\'s since\n', ''],
  ['a waiting change yields to a kept change it never saw', 'sheet_store.js',
    '  bases.forEach(function (base, part) {\n    if (!unseen(part)) return;', '  bases.forEach(function (base, part) {\n    return;'],
  ['a clear is found by the storage\'s era', 'sheet_store.js',
    '  if (store.era !== null) {\n    waitAll(store);', '  if (false) {\n    waitAll(store);'],
  ['a tab shown again from the back-forward cache reads the storage', 'sheet_store.js',
    'export function takeStorageAgain(store) {\n  if (!store.storage) return;', 'export function takeStorageAgain(store) {\n  return;'],
  ['a time at the clock\'s last day is no time', 'sheet_record.js',
    'time >= 0 && time < LAST_TIME;', 'time >= 0 && time <= LAST_TIME;'],
  ['release 1.2.0\'s history entry puts no texts of its address over kept ones', 'older_releases.js',
    '  if (!Array.isArray(entry.czesci)) return [];\n  const named = function (part) { return entry.czesci.indexOf(part) >= 0; };',
    '  const named = function () { return true; };'],
  ['release 1.1.0\'s write onto a sheet removed here brings it back whole', 'older_releases.js',
    'const whole = !isListedSheet(kept) && !hasTexts(kept);', 'const whole = false;'],
  // The seam between the page and its tab.
  ['a key is taken before anything waiting is drawn', 'page.js',
    '      send({ type: \'typed\', sheet: drawn.shown, field: i, text: event.target.value });',
    '      send({ type: \'woken\', now: Infinity });\n      send({ type: \'typed\', sheet: drawn.shown, field: i, text: event.target.value });'],
  ['the fields are drawn where the drawing changed them', 'page.js',
    '      if (!whole && !hints && before.fields[i] === drawing.fields[i]) return;', '      if (!whole && !hints) return;'],
  ['the focus leaves the fields of a sheet removed elsewhere', 'sheet_tab.js',
    '    tab.effects.push({ type: \'focus\', to: \'undo\', onlyFromFields: true });\n', ''],
];

for (const [rule, ...changes] of RULES) {
  test('without the rule that ' + rule + ', the simulation fails', async function () {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalk-rule-'));
    try {
      for (const name of FILES) {
        let source = fs.readFileSync(path.join(WEB, name), 'utf8');
        for (let i = 0; i < changes.length; i += 3) {
          if (changes[i] !== name) continue;
          assert.strictEqual(source.split(changes[i + 1]).length, 2, 'the rule\'s text is in ' + name + ' once');
          source = source.replace(changes[i + 1], function () { return changes[i + 2]; });
        }
        fs.writeFileSync(path.join(dir, name), source);
      }
      // That a history fails is the news: no shortest one is looked for.
      const details = await runWorld(dir, { seed: SEED, runs: Number(process.env.KALK_SIM_RUNS || 2000), firstFailure: true });
      assert.ok(details.failed, 'no history of ' + details.numRuns + ' noticed it');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}
test.after(closeWindows);
