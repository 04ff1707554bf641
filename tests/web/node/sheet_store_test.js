// The sheet store on its own, under node's test runner, over a stand-in for the
// browser's storage that two tabs share and whose writes reach the other tab as
// storage events do: edits merged part by part, the upgrade from the releases'
// two keys, a storage that refuses, and the backup's format.
import test from 'node:test';
import assert from 'node:assert';
import * as sheetStore from '../../../web/sheet_store.js';
import { mergeSheets } from '../../../web/sheet_record.js';
import { backupText, readBackup } from '../../../web/backup_format.js';
import { storageStandIn } from './storage_stand_in.js';

// One device's storage. Each write is noted for every tab but the writer's, as
// the browser fires `storage` only in the other tabs.
function deviceStorage() {
  const items = new Map();
  // full: every write refused; quota: the most characters of keys and texts it holds.
  const device = { items: items, pending: [], writer: null, full: false, quota: Infinity };
  device.storage = storageStandIn(items, function (key, value, size) { return device.full || size > device.quota; },
    function (key, value) { device.pending.push({ writer: device.writer, key: key, newValue: value }); });
  return device;
}
// A tab of the device: its store, and what it does runs as the writer.
function openTab(device, mark, clock) {
  device.writer = mark;
  const tab = { device: device, mark: mark, store: sheetStore.openStore(device.storage, mark, clock), seen: 0 };
  device.writer = null;
  return tab;
}
function as(tab, work) {
  tab.device.writer = tab.mark;
  try {
    return work(tab.store);
  } finally {
    tab.device.writer = null;
  }
}
// The storage events that reach the tab since it last looked.
function deliver(tab) {
  const events = tab.device.pending.slice(tab.seen);
  tab.seen = tab.device.pending.length;
  events.filter(function (e) { return e.writer !== tab.mark; })
    .forEach(function (e) { sheetStore.takeStorageChange(tab.store, e.key, e.newValue); });
}
function plain(tab, id) {
  return sheetStore.plainSheet(tab.store, id);
}
function listed(tab) {
  return sheetStore.listSheets(tab.store).map(function (id) { return plain(tab, id); });
}
const STARTING = { name: '', fields: ['1', '0', '0', '0', '0', '0', '0', '0', '0', '0'], results: ['', ''] };
// Two tabs on one clock that the test sets (`clock.now`), and one sheet both know of.
function twoTabsOnOneSheet(firstMark, secondMark, start) {
  const device = deviceStorage();
  const clock = { now: start };
  const tick = function () { return clock.now; };
  const first = openTab(device, firstMark, tick);
  const second = openTab(device, secondMark, tick);
  const id = as(first, function (s) { return sheetStore.addSheet(s, STARTING); });
  deliver(second);
  return { device: device, clock: clock, first: first, second: second, id: id };
}

test('two tabs: edits to different sheets and to different parts of one sheet all survive', function () {
  const device = deviceStorage();
  let now = 1000;
  const clock = function () { return now; };  // both tabs at the same millisecond: ties must not lose edits
  const first = openTab(device, 'aaaa', clock);
  const second = openTab(device, 'bbbb', clock);
  const one = as(first, function (s) { return sheetStore.addSheet(s, STARTING); });
  deliver(second);
  const two = as(second, function (s) { return sheetStore.addSheet(s, STARTING); });
  deliver(first);
  // Neither tab has heard of the other's next edit when it makes its own.
  as(first, function (s) { sheetStore.changeSheet(s, one, 1, '50'); });
  as(second, function (s) { sheetStore.changeSheet(s, one, 2, '7'); });
  as(second, function (s) { sheetStore.changeSheet(s, one, 'name', 'Geralt'); });
  as(first, function (s) { sheetStore.changeSheet(s, two, 'results', ['76', '5 / 0']); });
  deliver(first);
  deliver(second);
  for (const tab of [first, second]) {
    assert.deepStrictEqual(plain(tab, one), { name: 'Geralt', fields: ['1', '50', '7', '0', '0', '0', '0', '0', '0', '0'],
      results: ['', ''] }, tab.mark);
    assert.deepStrictEqual(plain(tab, two).results, ['76', '5 / 0'], tab.mark);
  }
  // A new tab opens with all of it.
  const third = openTab(device, 'cccc', clock);
  assert.deepStrictEqual(sheetStore.listSheets(third.store), [one, two]);
  assert.deepStrictEqual(plain(third, one).fields.slice(0, 3), ['1', '50', '7']);
});

test('two tabs edit the same field: the later edit wins in both, whatever order the news arrives in', function () {
  const { clock, first, second, id } = twoTabsOnOneSheet('bbbb', 'aaaa', 5000);
  clock.now = 6000;
  as(first, function (s) { sheetStore.changeSheet(s, id, 0, '5'); });
  clock.now = 7000;
  as(second, function (s) { sheetStore.changeSheet(s, id, 0, '9'); });  // later, not yet told of the 5
  deliver(first);
  deliver(second);
  assert.deepStrictEqual([plain(first, id).fields[0], plain(second, id).fields[0]], ['9', '9']);
  // An edit made after seeing another tab's wins, even where this tab's clock is behind.
  clock.now = 100;
  as(first, function (s) { sheetStore.changeSheet(s, id, 0, '3'); });
  deliver(second);
  assert.deepStrictEqual([plain(first, id).fields[0], plain(second, id).fields[0]], ['3', '3']);
});

test('two versions of a sheet merge to the same, whichever is taken first, at the same millisecond too', function () {
  const device = deviceStorage();
  const first = openTab(device, 'aaaa', function () { return 9000; });
  const id = sheetStore.addSheet(first.store, STARTING);
  const base = JSON.parse(device.items.get('kalkulator-treningu-karta-' + id));
  const version = function (tab, text) {
    return Object.assign({}, base, { fields: base.fields.map(function (part, i) { return i === 4 ? [text, 9001, tab] : part; }) });
  };
  const one = version('aaaa', 'a');
  const other = version('bbbb', 'b');
  assert.deepStrictEqual(mergeSheets(one, other), mergeSheets(other, one));
});

test('a sheet removed in one tab goes in the other, and comes back whole', function () {
  const device = deviceStorage();
  const clock = Date.now;
  const first = openTab(device, 'aaaa', clock);
  const second = openTab(device, 'bbbb', clock);
  const id = as(first, function (s) { return sheetStore.addSheet(s, { name: 'Zbój', fields: STARTING.fields, results: ['1', '2'] }); });
  deliver(second);
  as(second, function (s) { sheetStore.removeSheet(s, id); });
  deliver(first);
  assert.deepStrictEqual([sheetStore.isListed(first.store, id), sheetStore.listSheets(first.store)], [false, []]);
  as(second, function (s) { sheetStore.bringBackSheet(s, id); });
  deliver(first);
  assert.deepStrictEqual(listed(first), [{ name: 'Zbój', fields: STARTING.fields, results: ['1', '2'] }]);
});

test('a removal and an edit made without news of each other: the later one holds in every tab and the storage', function () {
  [['remove first', 'removal', 'edit', true], ['edit first', 'edit', 'removal', false]].forEach(function (c) {
    const { device, clock, first, second, id } = twoTabsOnOneSheet('aaaa', 'bbbb', 100);
    const steps = {
      removal: function () { as(first, function (s) { sheetStore.removeSheet(s, id); }); },
      edit: function () { as(second, function (s) { sheetStore.changeSheet(s, id, 3, '7'); }); },
    };
    // Each tab writes without hearing the other first; the storage merges them either way.
    clock.now = 200;
    steps[c[1]]();
    clock.now = 300;
    steps[c[2]]();
    deliver(first);
    deliver(second);
    const fresh = openTab(device, 'cccc', Date.now);
    [first, second, fresh].forEach(function (tab) {
      assert.strictEqual(sheetStore.isListed(tab.store, id), c[3], c[0] + ': ' + tab.mark);
    });
    // The tabs that held it hold its texts still, removed or not.
    [first, second].concat(c[3] ? [fresh] : []).forEach(function (tab) {
      assert.strictEqual(plain(tab, id).fields[3], '7', c[0] + ': ' + tab.mark);
    });
  });
});

test('removing frees the sheet\'s room; the tabs that held it bring it back whole, the others never from nothing', function () {
  const { device, first, second, id } = twoTabsOnOneSheet('aaaa', 'bbbb', Date.now());
  const key = 'kalkulator-treningu-karta-' + id;
  const long = 'Ż'.repeat(3000);
  as(first, function (s) { sheetStore.changeSheet(s, id, 'name', long); });
  deliver(second);
  const before = device.items.get(key).length;
  as(first, function (s) { sheetStore.removeSheet(s, id); });
  deliver(second);
  const after = device.items.get(key).length;
  assert.ok(before - after > 0.99 * long.length, 'freed ' + (before - after) + ' of ' + before);
  assert.strictEqual(device.items.get(key).indexOf('Ż'), -1);
  // The other tab held it: it does not write the texts back, and brings it back whole.
  const writes = device.pending.length;
  deliver(first);
  assert.strictEqual(device.pending.length, writes, 'the texts written back');
  as(second, function (s) { sheetStore.bringBackSheet(s, id); });
  deliver(first);
  const fresh = openTab(device, 'cccc', Date.now);
  for (const tab of [first, second, fresh]) assert.strictEqual(plain(tab, id).name, long, tab.mark);
  // A tab opened while it was removed, and an older release's reader, never held it.
  as(first, function (s) { sheetStore.removeSheet(s, id); });
  const late = openTab(device, 'dddd', Date.now);
  assert.deepStrictEqual(sheetStore.listSheets(late.store), []);
  assert.strictEqual(plain(late, id).name, '');
});

test('a tab that holds a newer part than another tab wrote writes the merge back', function () {
  const { device, clock, first, second, id } = twoTabsOnOneSheet('aaaa', 'bbbb', 100);
  // Both write the same sheet before either hears the other; the storage holds only the second's
  // (a write of the whole sheet, as another tab may still make it).
  clock.now = 200;
  as(first, function (s) { sheetStore.changeSheet(s, id, 1, '5'); });
  clock.now = 300;
  const stored = JSON.parse(device.items.get('kalkulator-treningu-karta-' + id));
  stored.fields[2] = ['9', 300, 'bbbb'];
  stored.fields[1] = ['0', 100, 'aaaa'];
  as(second, function () { device.storage.setItem('kalkulator-treningu-karta-' + id, JSON.stringify(stored)); });
  deliver(first);
  const fresh = openTab(device, 'cccc', Date.now);
  assert.deepStrictEqual(plain(fresh, id).fields.slice(0, 3), ['1', '5', '9']);
  const writes = device.pending.length;
  deliver(second);
  deliver(first);
  assert.strictEqual(device.pending.length, writes, 'the tabs write on, back and forth');
});

test('the two keys of the releases before become two sheets, exactly, once, and later writes there are edits', function () {
  const device = deviceStorage();
  const own = { fields: ['12', 'ą5', '', ' 7', '$1F', '%101', '５', '-3', '4294967297', 'x'], results: ['3450763237', '136 / 18'] };
  const previous = { fields: ['1', '5', '0', '0', '0', '0', '0', '0', '0', '0'], results: ['76', '5 / 0'] };
  device.items.set('kalkulator-treningu', JSON.stringify(own));
  device.items.set('kalkulator-treningu-poprzednia', JSON.stringify(previous));
  const first = openTab(device, 'aaaa', Date.now);
  const second = openTab(device, 'bbbb', Date.now);  // a tab opened at the same time finds them upgraded
  for (const tab of [first, second]) {
    assert.deepStrictEqual(listed(tab), [Object.assign({ name: '' }, own), Object.assign({ name: '' }, previous)], tab.mark);
    assert.strictEqual(plain(tab, sheetStore.shownLast(tab.store)).fields[1], 'ą5');
  }
  // The release before, still open elsewhere, writes its whole sheet again with level 22,
  // while this release has changed Zwinność: both edits stay, and nothing is taken twice.
  as(first, function (s) { sheetStore.changeSheet(s, 'dawna', 2, '9'); });
  deliver(second);
  device.storage.setItem('kalkulator-treningu', JSON.stringify({ fields: ['22'].concat(own.fields.slice(1)), results: own.results }));
  deliver(first);
  deliver(second);
  const later = openTab(device, 'cccc', Date.now);
  const edited = ['22', 'ą5', '9'].concat(own.fields.slice(3));
  [first, second, later].forEach(function (tab) { assert.deepStrictEqual(plain(tab, 'dawna').fields, edited, tab.mark); });
  assert.strictEqual(sheetStore.listSheets(later.store).length, 2);
  // Removed here, then written there: it comes back with that write.
  as(later, function (s) { sheetStore.removeSheet(s, 'dawna'); });
  device.storage.setItem('kalkulator-treningu', JSON.stringify({ fields: ['23'].concat(own.fields.slice(1)), results: own.results }));
  const next = openTab(device, 'dddd', Date.now);
  assert.deepStrictEqual([sheetStore.isListed(next.store, 'dawna'), plain(next, 'dawna').fields[0]], [true, '23']);
});

test('release 1.2.0 took the key with no note of it, and release 1.1.0 wrote it again: only that player\'s edits come in', function () {
  const device = deviceStorage();
  // As release 1.2.0 made the sheet from the key, and edited its level since; it
  // deleted the key and noted nothing.
  const taken = ['5', '3', '0', '0', '0', '0', '0', '0', '0', '7'];
  const made = function (text) { return [text, 1000, 'v120']; };
  const sheet = { id: 'dawna', made: 1000, name: made(''), fields: taken.map(made), results: made(['76', '5 / 0']) };
  sheet.fields[0] = ['12', 2000, 'v120'];
  device.items.set('kalkulator-treningu-karta-dawna', JSON.stringify(sheet));
  // Release 1.1.0, open since before, writes its whole sheet: its player changed
  // Zwinność; its level is the one taken, never the later one.
  const old = taken.slice();
  old[1] = '8';
  device.items.set('kalkulator-treningu', JSON.stringify({ fields: old, results: ['76', '5 / 0'] }));
  const tab = openTab(device, 'aaaa', function () { return 3000; });
  const expected = ['12', '8'].concat(taken.slice(2));
  assert.deepStrictEqual(plain(tab, 'dawna').fields, expected);
  assert.deepStrictEqual(plain(openTab(device, 'bbbb', Date.now), 'dawna'), { name: '', fields: expected, results: ['76', '5 / 0'] });
});

test('release 1.1.0 writing a sheet removed here, whose texts no tab holds, brings it back whole as it shows it', function () {
  const device = deviceStorage();
  const old = { fields: ['4', '10', '7', '0', '0', '3', '0', '0', '0', '0'], results: ['1234', '20 / 6'] };
  device.items.set('kalkulator-treningu', JSON.stringify(old));
  const first = openTab(device, 'aaaa', Date.now);
  as(first, function (s) {
    sheetStore.changeSheet(s, 'dawna', 'name', 'Zbój');
    sheetStore.removeSheet(s, 'dawna');
  });
  // The tab that removed it closes; one opened since holds only the removal, without texts.
  const second = openTab(device, 'bbbb', Date.now);
  second.seen = device.pending.length;  // it hears only what is written after it opened
  assert.ok(!sheetStore.isListed(second.store, 'dawna') && !sheetStore.holdsTexts(second.store, 'dawna'));
  // Release 1.1.0, still open, changes Siła 10 to 11 and writes its whole sheet.
  const written = { fields: ['4', '11'].concat(old.fields.slice(2)), results: old.results };
  device.storage.setItem('kalkulator-treningu', JSON.stringify(written));
  deliver(second);
  const whole = { name: '', fields: written.fields, results: written.results };
  assert.deepStrictEqual(plain(second, 'dawna'), whole);
  assert.ok(sheetStore.isListed(second.store, 'dawna'));
  assert.deepStrictEqual(plain(openTab(device, 'cccc', Date.now), 'dawna'), whole, 'a tab opened after');
});

test('a storage that refuses writes keeps nothing and says so, and takes them all once it has room', function () {
  const device = deviceStorage();
  device.full = true;
  const tab = openTab(device, 'aaaa', Date.now);
  assert.strictEqual(sheetStore.keepsSheets(tab.store), true, 'nothing was written yet');
  const id = sheetStore.addSheet(tab.store, STARTING);
  const other = sheetStore.addSheet(tab.store, STARTING);
  assert.strictEqual(sheetStore.keepsSheets(tab.store), false);
  sheetStore.changeSheet(tab.store, id, 0, '20');
  sheetStore.removeSheet(tab.store, other);
  assert.strictEqual(plain(tab, id).fields[0], '20', 'the shown sheet still changes');
  assert.strictEqual(device.items.size, 0);
  // Room again: the next write takes everything waiting, the removal too.
  device.full = false;
  sheetStore.changeSheet(tab.store, id, 1, '3');
  assert.strictEqual(sheetStore.keepsSheets(tab.store), true);
  const fresh = openTab(device, 'bbbb', Date.now);
  assert.deepStrictEqual(listed(fresh).map(function (s) { return s.fields.slice(0, 2); }), [['20', '3']]);
  const none = sheetStore.openStore(null, 'bbbb', Date.now);
  assert.strictEqual(sheetStore.keepsSheets(none), false);
});

test('a write that does not fit holds back no other: a later small edit of another sheet is kept', function () {
  const device = deviceStorage();
  let now = 1000;
  const tab = openTab(device, 'aaaa', function () { return ++now; });
  const large = as(tab, function (s) { return sheetStore.addSheet(s, STARTING); });
  const small = as(tab, function (s) { return sheetStore.addSheet(s, STARTING); });
  let size = 0;
  device.items.forEach(function (text, key) { size += key.length + text.length; });
  device.quota = size + 1000;
  as(tab, function (s) { sheetStore.changeSheet(s, large, 1, '9'.repeat(2000)); });
  as(tab, function (s) { sheetStore.changeSheet(s, small, 0, '44'); });
  assert.strictEqual(JSON.parse(device.storage.getItem('kalkulator-treningu-karta-' + small)).fields[0][0], '44');
  assert.deepStrictEqual(sheetStore.waitingSheets(tab.store), [large]);
  assert.ok(sheetStore.othersFit(tab.store), 'the storage takes others');
  assert.ok(!sheetStore.keepsSheet(tab.store, large) && sheetStore.keepsSheet(tab.store, small));
  // Room again: the next write takes what waited too.
  device.quota = Infinity;
  as(tab, function (s) { sheetStore.changeSheet(s, small, 1, '5'); });
  assert.strictEqual(JSON.parse(device.storage.getItem('kalkulator-treningu-karta-' + large)).fields[1][0],
    '9'.repeat(2000));
  assert.ok(sheetStore.keepsSheets(tab.store));
  assert.ok(!sheetStore.othersFit(tab.store));
});

test('sheets added together, from a file or from links, are each tried once, whatever room is left', function () {
  const count = 1000;
  const sheets = Array.from({ length: count }, function (_, i) {
    return { name: 'Postać ' + i, fields: STARTING.fields.slice(0, 9).concat([String(i)]), results: ['', ''] };
  });
  const ways = [
    ['a backup file', function (s) { return sheetStore.addBackup(s, sheets); }],
    ['pasted links', function (s) { return sheetStore.addLinkedSheets(s, sheets); }],
  ];
  ways.forEach(function (way) {
    const device = deviceStorage();
    device.quota = 30000;  // room for about a hundred of them
    let writes = 0;
    const setItem = device.storage.setItem;
    device.storage.setItem = function (key, value) { writes++; return setItem.call(this, key, value); };
    let now = 1000;
    const tab = openTab(device, 'aaaa', function () { return ++now; });
    const added = as(tab, way[1]);
    assert.strictEqual(added.length, count, way[0]);
    assert.strictEqual(sheetStore.listSheets(tab.store).length, count, way[0]);
    const waiting = sheetStore.waitingSheets(tab.store).length;
    assert.ok(waiting > 0 && waiting < count, way[0] + ': ' + waiting + ' waiting');
    // Each sheet written or refused once, beside a few writes of the storage's own marks.
    assert.ok(writes <= count + 10, way[0] + ': ' + writes + ' writes for ' + count + ' sheets');
  });
});

test('links add each sheet no listed sheet has by its name and ten texts, once, with the results worked out', function () {
  const device = deviceStorage();
  const tab = openTab(device, 'aaaa', Date.now);
  const listed = as(tab, function (s) { return sheetStore.addSheet(s, { name: 'Zbój', fields: STARTING.fields, results: ['76', '5 / 0'] }); });
  const other = { name: 'Kruk', fields: STARTING.fields };
  const added = as(tab, function (s) {
    return sheetStore.addLinkedSheets(s, [{ name: 'Zbój', fields: STARTING.fields }, other, other,
      { name: 'Zbój', fields: ['2'].concat(STARTING.fields.slice(1)) }], function (fields) { return [fields[0], '0 / 0']; });
  });
  assert.strictEqual(added.length, 2);
  assert.deepStrictEqual(sheetStore.listSheets(tab.store), [listed].concat(added));
  assert.deepStrictEqual(added.map(function (id) { return [plain(tab, id).name, plain(tab, id).fields[0], plain(tab, id).results]; }),
    [['Kruk', '1', ['1', '0 / 0']], ['Zbój', '2', ['2', '0 / 0']]]);
});

test('the backup: written as the format says, read back exactly, and nothing added twice', function () {
  const device = deviceStorage();
  const tab = openTab(device, 'aaaa', Date.now);
  const sheets = [
    { name: 'Zbój "Kruk", 3. poziom', fields: ['12', 'ą5', '', '\t7', '$1F', '%101', '５', '😀', '\ud800', '<b>'], results: ['1', '2 / 3'] },
    { name: '', fields: STARTING.fields, results: ['', ''] },
  ];
  assert.deepStrictEqual(sheetStore.addBackup(tab.store, sheets).length, 2);
  const text = backupText(sheetStore.listSheets(tab.store).map(function (id) { return sheetStore.plainSheet(tab.store, id); }));
  const file = JSON.parse(text);
  assert.deepStrictEqual([file.format, file.version], ['kalkulator-treningu-karty', 1]);
  assert.deepStrictEqual(readBackup(text), { sheets: sheets });
  assert.deepStrictEqual(sheetStore.addBackup(tab.store, sheets), [], 'a kept sheet added again');
  // Changed since it was saved: it comes back beside the one kept.
  sheetStore.changeSheet(tab.store, sheetStore.listSheets(tab.store)[0], 0, '13');
  assert.strictEqual(sheetStore.addBackup(tab.store, readBackup(text).sheets).length, 1);
});

test('a backup\'s texts are read as the fields hold them, without line breaks', function () {
  const text = JSON.stringify({ format: 'kalkulator-treningu-karty', version: 1, sheets: [
    { name: 'Zbój\r\nz lasu', fields: ['1\n2', '3\r'].concat(STARTING.fields.slice(2)), results: ['7\n', ''] },
  ] });
  assert.deepStrictEqual(readBackup(text).sheets[0],
    { name: 'Zbójz lasu', fields: ['12', '3'].concat(STARTING.fields.slice(2)), results: ['7', ''] });
});

test('a broken, foreign or newer file is told apart and gives no sheets', function () {
  const good = { format: 'kalkulator-treningu-karty', version: 1, sheets: [] };
  const cases = [
    ['{"format": "kalkulator-treningu-karty", "version": 1, "sheets": [', 'broken'],
    ['', 'broken'],
    [JSON.stringify(Object.assign({}, good, { sheets: [{ name: 'x', fields: ['1'], results: ['', ''] }] })), 'broken'],
    [JSON.stringify(Object.assign({}, good, { sheets: [{ name: 1, fields: STARTING.fields, results: ['', ''] }] })), 'broken'],
    [JSON.stringify(Object.assign({}, good, { version: 'jeden' })), 'broken'],
    [JSON.stringify({ characters: [] }), 'foreign'],
    ['[1, 2, 3]', 'foreign'],
    ['null', 'foreign'],
    [JSON.stringify(Object.assign({}, good, { version: 2 })), 'newer'],
  ];
  cases.forEach(function (c) { assert.deepStrictEqual(readBackup(c[0]), { problem: c[1] }, c[0]); });
  assert.deepStrictEqual(readBackup(JSON.stringify(good)), { sheets: [] });
});

// A stored record as this page writes it, every part stamped `time`.
function record(id, time) {
  const part = function (value) { return [value, time, 'cccc']; };
  return JSON.stringify({ id: id, made: 1, name: part('Zbój'), fields: STARTING.fields.map(part),
    results: part(['', '']), gone: part(false) });
}

test('a sheet under any name is a sheet, "constructor" and "__proto__" too, kept and taken from other tabs', function () {
  const names = ['constructor', '__proto__', 'hasOwnProperty', 'toString', 'valueOf'];
  const device = deviceStorage();
  names.slice(0, 3).forEach(function (id) { device.storage.setItem('kalkulator-treningu-karta-' + id, record(id, 5)); });
  const tab = openTab(device, 'aaaa', function () { return 1000; });
  assert.ok(sheetStore.keepsSheets(tab.store), 'the storage was taken for one that refuses');
  // Two more come from another tab's writes.
  names.slice(3).forEach(function (id) {
    sheetStore.takeStorageChange(tab.store, 'kalkulator-treningu-karta-' + id, record(id, 5));
  });
  assert.deepStrictEqual(sheetStore.listSheets(tab.store).slice().sort(), names.slice().sort());
  names.forEach(function (id) {
    as(tab, function (s) { sheetStore.changeSheet(s, id, 0, '7'); });
    assert.strictEqual(JSON.parse(device.storage.getItem('kalkulator-treningu-karta-' + id)).fields[0][0], '7', id);
    assert.strictEqual(sheetStore.plainSheet(tab.store, id).fields[0], '7', id);
  });
  assert.strictEqual(sheetStore.plainSheet(tab.store, 'isPrototypeOf'), null);
  assert.ok(!sheetStore.isListed(tab.store, 'isPrototypeOf'));
});

test('a part stamped past any clock is no part: a later edit can always be counted after what is kept', function () {
  const device = deviceStorage();
  const lastDay = 8.64e15;  // the last day a Date can name
  // [id, the parts' time, the sheet's `made`, listed]
  const cases = [['pinned', 1e300, 1, false], ['fraction', 1000.5, 1, false], ['negative', -1, 1, false],
    ['the-last-day', lastDay, 1, false], ['made-on-the-last-day', 1000, lastDay, false],
    ['a-day-before-it', lastDay - 86400000, 1, true]];
  cases.forEach(function (c) {
    const text = JSON.parse(record(c[0], c[1]));
    text.made = c[2];
    device.storage.setItem('kalkulator-treningu-karta-' + c[0], JSON.stringify(text));
  });
  const tab = openTab(device, 'aaaa', function () { return 1000; });
  cases.forEach(function (c) { assert.strictEqual(sheetStore.isListed(tab.store, c[0]), c[3], c[0]); });
  // Every edit after the latest time kept wins and is kept, here and in a tab opened after,
  // and so is a sheet added after it.
  const added = as(tab, function (s) {
    for (let key = 0; key < 20; key++) sheetStore.changeSheet(s, 'a-day-before-it', 0, String(key));
    return sheetStore.addSheet(s, STARTING);
  });
  assert.ok(sheetStore.keepsSheets(tab.store));
  const later = openTab(device, 'bbbb', function () { return 2000; });
  assert.strictEqual(sheetStore.plainSheet(later.store, 'a-day-before-it').fields[0], '19');
  assert.ok(sheetStore.isListed(later.store, added), 'the sheet added after it');
});

test('keys taken away by someone else: a storage cleared gets every sheet back, a sheet\'s key removed is a removal', function () {
  const device = deviceStorage();
  let now = 1000;
  const mine = openTab(device, 'aaaa', function () { return ++now; });
  const ids = [1, 2, 3].map(function (level) {
    return as(mine, function (s) { return sheetStore.addSheet(s, Object.assign({}, STARTING, { fields: [String(30 + level)].concat(STARTING.fields.slice(1)) })); });
  });
  deliver(mine);
  // Another app on the same origin clears the storage: the event names no key.
  device.items.clear();
  sheetStore.takeStorageChange(mine.store, null, null);
  const fresh = openTab(device, 'cccc', function () { return ++now; });
  assert.deepStrictEqual(sheetStore.listSheets(fresh.store).map(function (id) { return plain(fresh, id).fields[0]; }),
    ['31', '32', '33']);
  // Release 1.2.0 removes a sheet by deleting its key: a removal, kept as a tombstone for every tab.
  device.items.delete('kalkulator-treningu-karta-' + ids[1]);
  sheetStore.takeStorageChange(mine.store, 'kalkulator-treningu-karta-' + ids[1], null);
  assert.ok(!sheetStore.isListed(mine.store, ids[1]));
  assert.strictEqual(JSON.parse(device.storage.getItem('kalkulator-treningu-karta-' + ids[1])).gone[0], true);
  const after = openTab(device, 'dddd', function () { return ++now; });
  assert.deepStrictEqual(sheetStore.listSheets(after.store), [ids[0], ids[2]]);
  deliver(fresh);
  assert.deepStrictEqual(sheetStore.listSheets(fresh.store), [ids[0], ids[2]], 'another tab hears of it');
});

// The storage's mark tells a tab that the storage was cleared while it heard nothing,
// and the clear's own event is still to come. Made by two tabs at once, or removed
// alone, it says no such thing: a tab that took it so would wait for good for an event
// that never comes, and meanwhile write back a key that went for another reason.
test('the storage\'s mark made by two tabs at once, or removed alone, is no clear', function () {
  ['made by another tab at once', 'removed alone'].forEach(function (way) {
    const device = deviceStorage();
    const first = openTab(device, 'aaaa', Date.now);
    const second = openTab(device, 'bbbb', Date.now);
    const id = as(first, function (s) { return sheetStore.addSheet(s, STARTING); });
    deliver(second);
    device.writer = 'bbbb';
    if (way === 'removed alone') device.storage.removeItem('kalkulator-treningu-pokolenie');
    else device.storage.setItem('kalkulator-treningu-pokolenie', 'bbbb-mark');
    device.writer = null;
    deliver(first);
    as(first, function (s) { sheetStore.addSheet(s, STARTING); });  // its next write
    // The other tab changes the sheet; release 1.2.0 then removes it, deleting its key,
    // before the first tab hears of either.
    as(second, function (s) { sheetStore.changeSheet(s, id, 1, '5'); });
    device.storage.removeItem('kalkulator-treningu-karta-' + id);
    deliver(first);
    assert.ok(!sheetStore.isListed(first.store, id), way + ': the removal taken');
    assert.ok(!sheetStore.isListed(openTab(device, 'cccc', Date.now).store, id), way + ': and kept');
  });
});

test('release 1.2.0 writing a sheet held removed lists it again, with its edit, whatever its clock says', function () {
  const { device, clock, first, id } = twoTabsOnOneSheet('aaaa', 'bbbb', 5000);
  const key = 'kalkulator-treningu-karta-' + id;
  // Removed here and brought back: the sheet's removal part is the latest stamp it holds.
  clock.now = 9000;
  as(first, function (s) { sheetStore.removeSheet(s, id); sheetStore.bringBackSheet(s, id); });
  // Release 1.2.0 removes it by deleting its key, and, heard of again, edits it:
  // it knows no removal's part, so its stamp follows only the texts it read.
  const copy = JSON.parse(device.items.get(key));
  device.items.delete(key);
  sheetStore.takeStorageChange(first.store, key, null, JSON.stringify(copy));
  assert.deepStrictEqual(sheetStore.listSheets(first.store), []);
  delete copy.gone;
  copy.fields[3] = ['7', 5001, 'v120'];
  device.items.set(key, JSON.stringify(copy));
  sheetStore.takeStorageChange(first.store, key, JSON.stringify(copy));
  const fresh = openTab(device, 'cccc', function () { return clock.now; });
  for (const tab of [first, fresh]) {
    assert.deepStrictEqual(sheetStore.listSheets(tab.store), [id], tab.mark);
    assert.strictEqual(plain(tab, id).fields[3], '7', tab.mark);
  }
});

// Another app removes the storage's era; the tab writes (beginning a new one) before it
// takes that removal's event, or takes it first; then, while the tab is in the
// back-forward cache, the storage is cleared. Shown again, the tab must see a clear,
// and write its sheets back, not take each key gone as a removal.
test('the era\'s event is taken as the storage holds the era then, and no era at all is a clear', function () {
  ['the event taken after the tab\'s own write', 'the event taken at once'].forEach(function (way) {
    const device = deviceStorage();
    const tab = openTab(device, 'aaaa', Date.now);
    const id = as(tab, function (s) { return sheetStore.addSheet(s, STARTING); });
    deliver(tab);
    device.storage.removeItem('kalkulator-treningu-pokolenie');
    if (way === 'the event taken at once') deliver(tab);
    as(tab, function (s) { sheetStore.changeSheet(s, id, 0, '7'); });
    if (way === 'the event taken at once') device.storage.removeItem('kalkulator-treningu-pokolenie');
    deliver(tab);
    device.items.clear();  // in the back-forward cache: no event
    as(tab, function (s) { sheetStore.takeStorageAgain(s); });
    assert.ok(sheetStore.isListed(tab.store, id), way + ': listed here');
    const fresh = openTab(device, 'bbbb', Date.now);
    assert.deepStrictEqual(listed(fresh).map(function (sheet) { return sheet.fields[0]; }), ['7'], way + ': written back');
  });
  // Taken late, the event says no era; the storage holds the tab's own. Shown again
  // after release 1.2.0 deleted one sheet's key meanwhile, the tab takes that as the
  // removal it is, not as a clear to write back.
  const device = deviceStorage();
  const tab = openTab(device, 'aaaa', Date.now);
  const ids = [1, 2].map(function () { return as(tab, function (s) { return sheetStore.addSheet(s, STARTING); }); });
  deliver(tab);
  device.storage.removeItem('kalkulator-treningu-pokolenie');
  as(tab, function (s) { sheetStore.changeSheet(s, ids[0], 0, '7'); });
  deliver(tab);
  device.items.delete('kalkulator-treningu-karta-' + ids[1]);  // in the back-forward cache: no event
  as(tab, function (s) { sheetStore.takeStorageAgain(s); });
  assert.deepStrictEqual(sheetStore.listSheets(tab.store), [ids[0]], 'the removal taken');
  assert.deepStrictEqual(sheetStore.listSheets(openTab(device, 'bbbb', Date.now).store), [ids[0]], 'the removal kept');
});
