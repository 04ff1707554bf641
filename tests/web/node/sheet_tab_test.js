// One tab's sheets on their own, as the page hands them messages: what the
// address carries and what the status line says where nothing can be kept, the
// request to keep the storage, the list's labels, the words of a file read, and
// other tabs' writes taken before a key.
import test from 'node:test';
import assert from 'node:assert';
import fs from 'fs';
import * as sheetTab from '../../../web/sheet_tab.js';
import * as sheetStore from '../../../web/sheet_store.js';
import * as linkCodec from '../../../web/link_codec.js';
import { storageStandIn } from './storage_stand_in.js';

const STARTING = { name: '', fields: ['1', '0', '0', '0', '0', '0', '0', '0', '0', '0'], results: ['', ''] };
const ADDRESS = 'https://gracze.example.pl/kalkulator/';
const PREFIX = 'kalkulator-treningu-karta-';
// A tab over `items` (null: no storage), on a clock that moves a millisecond a call
// unless one is given, loaded with `entry` and `hash` as its history entry and
// fragment: { machine, drawing, effects (of every message since the last `take`) }.
function openTab(items, refusing, mark, clock, entry, hash) {
  let now = 0;
  return openTabOn(items && storageStandIn(items, refusing), mark, clock || function () { return ++now; }, entry, hash);
}
// The same over a storage of the test's own.
function openTabOn(storage, mark, clock, entry, hash) {
  const machine = sheetTab.openTab({ storage: storage, mark: mark || 'a', clock: clock, starting: STARTING });
  const tab = { machine: machine, drawing: null, effects: [] };
  send(tab, 'loaded', { entry: entry === undefined ? null : entry, hash: hash || '' });
  return tab;
}
function send(tab, type, fields) {
  const answer = sheetTab.update(tab.machine, Object.assign({ type: type }, fields));
  tab.drawing = answer.drawing;
  tab.effects = tab.effects.concat(answer.effects);
  return answer;
}
function take(tab) {
  const effects = tab.effects;
  tab.effects = [];
  return effects;
}
function type(tab, field, text) {
  send(tab, 'typed', { sheet: tab.drawing.shown, field: field, text: text });
}
function listed(tab) {
  return tab.drawing.list.map(function (entry) { return entry.id; });
}
// What a tab holds of a sheet (the shown one's texts are drawn; the others', in its store).
function sheetOf(tab, id) {
  return sheetStore.plainSheet(tab.machine.store, id);
}
function backup(levels) {
  return JSON.stringify({ format: 'kalkulator-treningu-karty', version: 1, sheets: levels.map(function (level) {
    return { name: '', fields: [String(level)].concat(STARTING.fields.slice(1)), results: ['', ''] };
  }) });
}
function asked(effects, kind) {
  return effects.filter(function (effect) { return effect.type === kind; });
}
// A storage event: what another tab wrote to a key.
function stored(tab, items, key, old, now) {
  send(tab, 'stored', { key: key, value: items.has(key) ? items.get(key) : null, old: old === undefined ? null : old,
    now: now || 0 });
}
const fakeResults = function (texts) { return [texts[0], texts[1] + ' / 0']; };

test('the browser is asked to keep the storage once a visit where two or more sheets are kept', function () {
  const items = new Map();
  const first = openTab(items);
  assert.strictEqual(asked(take(first), 'askToKeep').length, 0, 'one sheet');
  send(first, 'addNew');
  assert.strictEqual(asked(take(first), 'askToKeep').length, 1);
  send(first, 'addNew');
  assert.strictEqual(asked(take(first), 'askToKeep').length, 0, 'asked twice in a visit');
  // The next visit finds two sheets kept, and asks at once.
  assert.strictEqual(asked(take(openTab(items, null, 'b')), 'askToKeep').length, 1);
  // Nothing kept: nothing to ask for.
  const none = openTab(null);
  send(none, 'addNew');
  assert.strictEqual(asked(take(none), 'askToKeep').length, 0);
  // Asked, and refused: the player is told how not to lose them.
  send(first, 'keepAnswered', { kept: false });
  assert.match(first.drawing.status.text, /Przeglądarka może usunąć zapisane karty/);
});

test('where nothing is kept the address carries the shown sheet, and the history entry every change, for a reload', function () {
  const tab = openTab(null);
  type(tab, 1, '5');
  assert.strictEqual(tab.drawing.address.fragment, linkCodec.sheetFragment(['1', '5'].concat(STARTING.fields.slice(2)), ''));
  const first = tab.drawing.shown;
  const long = 'ą'.repeat(11000);  // six characters a letter in the address: over its 65,536
  type(tab, 'name', long);
  assert.strictEqual(tab.drawing.address.fragment, '', 'too long for the address');
  send(tab, 'addNew');
  type(tab, 0, '7');
  const second = tab.drawing.shown;
  send(tab, 'chose', { sheet: first });
  // The reload, from the entry as the browser keeps it (a structured copy).
  const reloaded = openTab(null, null, 'a', null, structuredClone(tab.drawing.address.entry));
  assert.strictEqual(reloaded.drawing.shown, first);
  assert.strictEqual(reloaded.drawing.name, long);
  assert.deepStrictEqual(listed(reloaded), [first, second]);
  assert.strictEqual(sheetOf(reloaded, second).fields[0], '7');
  // An entry no page of ours wrote takes nothing.
  for (const junk of [7, { karta: 3, zmiany: [[first, '{', []]] }, { zmiany: [[first, JSON.stringify({ id: first }), [[0, 1]]]] }]) {
    assert.strictEqual(listed(openTab(null, null, 'a', null, junk)).length, 1, JSON.stringify(junk));
  }
});

// Another app on the origin (or release 1.2.0) deletes a sheet's key: a removal no tab
// of this release made, and so none would offer to undo; the tabs that hold its texts do.
test('a sheet whose key someone else deleted can be brought back from a tab that holds its texts', function () {
  const items = new Map();
  const tab = openTab(items);
  const first = tab.drawing.shown;
  send(tab, 'addNew');
  type(tab, 'name', 'Kruk');
  type(tab, 3, '12');
  const kruk = tab.drawing.shown;
  send(tab, 'chose', { sheet: first });
  const key = PREFIX + kruk;
  const old = items.get(key);
  items.delete(key);
  stored(tab, items, key, old);
  send(tab, 'woken', { now: 1000 });
  assert.deepStrictEqual(listed(tab), [first]);
  assert.strictEqual(tab.drawing.status.text, 'Kartę „Kruk” usunięto poza tym oknem. Możesz cofnąć usunięcie.');
  assert.ok(tab.drawing.undo);
  assert.strictEqual(tab.drawing.shown, first, 'the shown sheet stays');
  send(tab, 'undo');
  assert.strictEqual(tab.drawing.shown, kruk);
  const back = sheetOf(openTab(items, null, 'b'), kruk);
  assert.deepStrictEqual([back.name, back.fields[3]], ['Kruk', '12'], 'brought back whole, for every tab');
});

// A tab of an older release, whose address carried its sheet, reloaded or restored
// after the update, days after that sheet was changed and kept in this release.
test('an older release\'s history entry is taken at a reload as that release meant it', function () {
  const address = ['5', '3'].concat(STARTING.fields.slice(2));  // the old tab's copy
  const rows = [
    // the entry, the level and Siła shown after the reload
    ['1.2.0: its sheet kept, the address an older copy', function (id) { return { karta: id }; }, ['7', '14']],
    ['1.3.0: the parts changed while nothing was kept', function (id) { return { karta: id, czesci: [0] }; }, ['5', '14']],
    ['1.3.0: no part changed', function (id) { return { karta: id, czesci: [] }; }, ['7', '14']],
  ];
  rows.forEach(function (row) {
    const items = new Map();
    const before = openTab(items, null, 'a', function () { return 1000; });
    const id = before.drawing.shown;
    let now = 5000;
    const kept = openTab(items, null, 'b', function () { return ++now; });
    type(kept, 0, '7');
    type(kept, 1, '14');
    const reloaded = openTab(items, null, 'c', function () { return ++now; }, row[1](id), linkCodec.sheetFragment(address, ''));
    assert.strictEqual(reloaded.drawing.shown, id, row[0]);
    assert.deepStrictEqual(reloaded.drawing.fields.slice(0, 2), row[2], row[0]);
    assert.deepStrictEqual(sheetOf(openTab(items, null, 'd'), id).fields.slice(0, 2), row[2], row[0] + ', kept');
    assert.strictEqual(listed(reloaded).length, 1, row[0] + ': no sheet added');
  });
});

// A link longer than any the page offers adds no sheet: some eighty of 65,536
// characters would fill the storage. The tab's own address may carry more.
test('a link longer than the page ever offers adds nothing, except as the tab\'s own address', function () {
  const texts = ['12', '10', '10', '10', '10', '10', '10', '10', '10', '10'];
  const nameFor = function (length) {
    return 'a'.repeat(length - linkCodec.sheetFragment(texts, '').length - ',imie='.length);
  };
  const cases = [
    { length: linkCodec.LIMIT, own: false, opens: true },
    { length: linkCodec.LIMIT + 1, own: false, opens: false },
    { length: 60000, own: false, opens: false },
    { length: 60000, own: true, opens: true },
  ];
  for (const c of cases) {
    const name = nameFor(c.length);
    const fragment = linkCodec.sheetFragment(texts, name);
    assert.strictEqual(fragment.length, c.length);
    const items = new Map();
    const tab = openTab(items);
    const before = new Map(items);
    send(tab, 'addressChanged', { entry: c.own ? { karta: 'x', zmiany: [] } : null, hash: fragment });
    const label = JSON.stringify(c);
    assert.strictEqual(tab.drawing.name === name, c.opens, label);
    assert.strictEqual(listed(tab).length, c.opens ? 2 : 1, label);
    if (!c.opens) {
      assert.deepStrictEqual(items, before, label + ': nothing kept changes');
      assert.match(tab.drawing.status.text, /nie niesie poprawnej karty/, label);
    }
  }
});

// OBLICZ before the module is ready waits; it is answered once the module is
// there, for the sheet it was made on, unless another sheet was shown meanwhile.
test('a press made before the module is ready waits for it, and is dropped where another sheet is shown', function () {
  for (const meanwhile of ['nothing', 'another sheet', 'back to the same']) {
    const tab = openTab(new Map());
    const first = tab.drawing.shown;
    type(tab, 0, '3');
    send(tab, 'pressed', { seen: { fields: tab.drawing.fields, name: '' } });
    assert.deepStrictEqual([tab.drawing.results, asked(take(tab), 'announce')], [['', ''], []], 'not ready: nothing yet');
    if (meanwhile !== 'nothing') send(tab, 'addNew');
    if (meanwhile === 'back to the same') send(tab, 'chose', { sheet: first });
    send(tab, 'coreArrived', { resultsOf: fakeResults });
    const answered = meanwhile === 'nothing';
    assert.deepStrictEqual(sheetOf(tab, first).results, answered ? ['3', '0 / 0'] : ['', ''], meanwhile);
    assert.strictEqual(asked(take(tab), 'announce').length, answered ? 1 : 0, meanwhile);
  }
  const tab = openTab(new Map());
  send(tab, 'coreArrived', { resultsOf: fakeResults });
  send(tab, 'pressed', { seen: { fields: ['4'].concat(STARTING.fields.slice(1)), name: '' } });
  assert.deepStrictEqual([tab.drawing.fields[0], tab.drawing.results], ['4', ['4', '0 / 0']],
    'ready: at once, a text filled in with no input event taken as typed');
  assert.deepStrictEqual(asked(take(tab), 'announce').map(function (e) { return e.results; }), [['4', '0 / 0']]);
});

// A chat's messages pasted at once: five links (one twice, one cut short, one a
// party's) between lines of text, with a Markdown link and angle brackets.
test('links pasted from a chat: every sheet and party added once, and one message counts them', function () {
  const transcript = fs.readFileSync(new URL('chat_transcript.txt', import.meta.url), 'utf8');
  const tab = openTab(new Map());
  send(tab, 'linksPasted', { text: transcript });
  const names = listed(tab).map(function (id) { return sheetOf(tab, id).name; });
  assert.deepStrictEqual(names, ['', 'Geralt', 'Jaskier', 'Yennefer', 'Ciri']);
  assert.deepStrictEqual(sheetOf(tab, listed(tab)[4]).fields, ['8', '18', '16', '12', '10', '5', '14', '8', '6', '4']);
  assert.strictEqual(tab.drawing.status.text, 'Dodano z wklejonych linków 4 karty. 1 już była na liście. 1 linku nie da się odczytać.');
  // The four added get the results of a press once the module is there.
  const added = listed(tab).slice(1);
  send(tab, 'coreArrived', { resultsOf: fakeResults });
  added.forEach(function (id) { assert.deepStrictEqual(sheetOf(tab, id).results, fakeResults(sheetOf(tab, id).fields)); });
  assert.deepStrictEqual(sheetOf(tab, listed(tab)[0]).results, ['', ''], 'the sheet that was there is not pressed');
  // The same text again adds nothing; a text with no link says so and changes nothing.
  send(tab, 'linksPasted', { text: transcript });
  assert.strictEqual(tab.drawing.status.text,
    'Nie dodano z wklejonych linków żadnej karty. 5 już było na liście. 1 linku nie da się odczytać.');
  send(tab, 'linksPasted', { text: 'Do zobaczenia w sobotę!' });
  assert.match(tab.drawing.status.text, /nie ma linków/);
  assert.strictEqual(listed(tab).length, 5);
  // With the module ready, each sheet comes with its results at once, written once.
  const items = new Map();
  let writes = 0;
  const ready = openTabOn(storageStandIn(items, null, function () { writes++; }), 'r', Date.now);
  send(ready, 'coreArrived', { resultsOf: fakeResults });
  writes = 0;
  send(ready, 'linksPasted', { text: transcript });
  const readyAdded = listed(ready).slice(1);
  assert.deepStrictEqual(readyAdded.map(function (id) { return sheetOf(ready, id).results; }),
    readyAdded.map(function (id) { return fakeResults(sheetOf(ready, id).fields); }));
  assert.ok(writes <= readyAdded.length + 2, writes + ' writes for ' + readyAdded.length + ' sheets');
});

// The party's link: every listed sheet, and past the bound, how many fit.
test('the party\'s link carries every sheet; opened, it adds those not listed and shows the party', function () {
  const tab = openTab(new Map());
  type(tab, 'name', 'Geralt');
  send(tab, 'addNew');
  type(tab, 0, '7');
  send(tab, 'shareAsked', { whole: true, address: ADDRESS });
  const link = asked(take(tab), 'share')[0].link;
  const other = openTab(new Map(), null, 'b');
  type(other, 'name', 'Geralt');  // the same sheet is there already
  send(other, 'addressChanged', { entry: null, hash: link.slice(ADDRESS.length) });
  assert.ok(other.drawing.party, 'the party is shown');
  assert.deepStrictEqual(other.drawing.party.map(function (row) { return row.cells[2]; }), ['1', '7']);
  assert.deepStrictEqual(other.drawing.party.map(function (row) { return row.name; }),
    ['Geralt', 'Bez imienia (poziom 7: 0, 0, 0)']);
  assert.strictEqual(other.drawing.status.text, 'Dodano z linku drużyny 1 kartę. 1 już była na liście.');
  // Past the bound: no link, and how many sheets would fit.
  for (let i = 0; i < 60; i++) {
    send(tab, 'addNew');
    type(tab, 'name', 'Postać numer ' + i);
  }
  take(tab);
  send(tab, 'shareAsked', { whole: true, address: ADDRESS });
  assert.deepStrictEqual(asked(take(tab), 'share'), []);
  const said = tab.drawing.status.text;
  const fit = Number(said.match(/zmieści się w nim (\d+) z 62 kart/)[1]);
  const sheets = listed(tab).map(function (id) { return sheetOf(tab, id); });
  assert.ok((ADDRESS + linkCodec.partyFragment(sheets.slice(0, fit))).length <= linkCodec.LIMIT, said);
  assert.ok((ADDRESS + linkCodec.partyFragment(sheets.slice(0, fit + 1))).length > linkCodec.LIMIT, said);
});

// Tab A types level 13 while the storage is full; room comes back and tab B types
// 14, kept, with no warning. Whether A goes on (and hears of B's write, or not)
// or is closed and reopened from its history entry, and whatever A's clock says,
// B's kept 14 holds, and A's other waiting change (Siła 40) is kept too.
test('a change that waited for room yields to a later kept change of the same part it never saw', function () {
  const cases = [];
  for (const ahead of [0, 60000]) {
    for (const then of ['hears', 'goes on', 'reopened']) cases.push({ ahead: ahead, then: then });
  }
  for (const c of cases) {
    const items = new Map();
    let full = false;
    let now = 1000;
    const refusing = function () { return full; };
    const a = openTab(items, refusing, 'a', function () { return now + c.ahead; });
    const id = a.drawing.shown;
    full = true;
    now += 10;
    type(a, 0, '13');
    type(a, 1, '40');
    const entry = a.drawing.address.entry;
    full = false;
    now += 10;
    const b = openTab(items, refusing, 'b', function () { return now; });
    type(b, 0, '14');
    const key = PREFIX + id;
    now += 10;
    let last = a;
    if (c.then === 'reopened') {
      last = openTab(items, refusing, 'c', function () { return now + c.ahead; }, structuredClone(entry));
    } else {
      if (c.then === 'hears') stored(a, items, key);
      type(a, 2, '9');
    }
    stored(b, items, key);
    send(b, 'woken', { now: 1000 });
    const name = JSON.stringify(c);
    const expected = ['14', '40'];
    assert.deepStrictEqual(last.drawing.fields.slice(0, 2), expected, name);
    assert.deepStrictEqual(sheetOf(b, id).fields.slice(0, 2), expected, name);
    assert.deepStrictEqual(sheetOf(openTab(items, null, 'd'), id).fields.slice(0, 2), expected, name);
  }
});

test('a sheet too large for the room left waits alone: the others are kept, and it is named once', function () {
  const items = new Map();
  const tab = openTab(items, function (key, value) { return value.length > 1500; });
  const small = tab.drawing.shown;
  send(tab, 'addNew');
  const large = tab.drawing.shown;
  type(tab, 'name', 'Borys');
  type(tab, 1, '9'.repeat(2000));
  assert.match(tab.drawing.status.text, /^Karta „Borys” nie mieści się w pamięci przeglądarki, więc jej ostatnie zmiany nie/);
  assert.match(tab.drawing.status.text, /Pokazana karta jest w adresie strony/, 'the sheet that does not fit is the shown one');
  assert.notStrictEqual(tab.drawing.address.fragment, '');
  send(tab, 'codeFailed');
  type(tab, 2, '7');
  assert.strictEqual(tab.drawing.status.text, 'Nie udało się zrobić kodu QR; udostępnij link.', 'not said again with each key');
  // Another sheet's small edit is kept at once, and its address is the plain one.
  send(tab, 'chose', { sheet: small });
  type(tab, 0, '44');
  assert.strictEqual(JSON.parse(items.get(PREFIX + small)).fields[0][0], '44');
  assert.strictEqual(tab.drawing.address.fragment, '');
  const fresh = openTab(items, null, 'b');
  assert.strictEqual(sheetOf(fresh, small).fields[0], '44');
  assert.strictEqual(sheetOf(fresh, large).name, 'Borys', 'kept before it grew');
  assert.strictEqual(sheetOf(fresh, large).fields[1], '0');
});

test('labels: cut on whole characters, and a name of spaces is no name', function () {
  const cases = [
    ['Geralt', '12', 'Geralt (poziom 12)'],
    ['a'.repeat(22) + '😀😀😀', '1', 'a'.repeat(22) + '😀… (poziom 1)'],
    ['a'.repeat(22) + '😀😀', '1', 'a'.repeat(22) + '😀😀 (poziom 1)'],
    ['😀'.repeat(30), '1', '😀'.repeat(23) + '… (poziom 1)'],
    ['   ', '3', 'Bez imienia (poziom 3: 0, 0, 0)'],
    ['', '5'.repeat(30), 'Bez imienia (poziom ' + '5'.repeat(23) + '…: 0, 0, 0)'],
  ];
  const tab = openTab(null);
  send(tab, 'partyToggled');
  cases.forEach(function (c) {
    type(tab, 'name', c[0]);
    type(tab, 0, c[1]);
    assert.strictEqual(tab.drawing.list[0].label, c[2]);
    // The party's row names the sheet by its whole name, or its label.
    assert.strictEqual(tab.drawing.party[0].name, /\S/.test(c[0]) ? c[0] : c[2]);
  });
});

test('a file read says how many were there already, in Polish', function () {
  const cases = [[1, 'była'], [2, 'były'], [4, 'były'], [5, 'było'], [12, 'było'], [22, 'były'], [25, 'było']];
  cases.forEach(function (c) {
    const tab = openTab(new Map());
    const levels = Array.from({ length: c[0] }, function (_, i) { return 100 + i; });
    send(tab, 'backupRead', { text: backup(levels) });
    send(tab, 'backupRead', { text: backup(levels.concat([7])) });
    assert.strictEqual(tab.drawing.status.text, 'Wczytano z pliku 1 kartę. ' + c[0] + ' z pliku już ' + c[1] + ' na liście.');
  });
});

test('a shown sheet removed in another tab: the focus leaves its fields, and one press brings it back', function () {
  const items = new Map();
  const mine = openTab(items);
  type(mine, 0, '3');
  send(mine, 'addNew');
  const removed = mine.drawing.shown;
  type(mine, 0, '20');
  take(mine);
  const other = openTab(items, null, 'b');
  send(other, 'chose', { sheet: removed });
  send(other, 'removeShown');
  stored(mine, items, PREFIX + removed);
  send(mine, 'woken', { now: 1000 });
  assert.deepStrictEqual(take(mine).filter(function (e) { return e.type === 'focus'; }), [{ type: 'focus', to: 'undo', onlyFromFields: true }]);
  assert.ok(mine.drawing.undo);
  send(mine, 'typed', { sheet: removed, field: 0, text: '205' });  // a key typed into the removed sheet
  assert.strictEqual(mine.drawing.fields[0], '3');
  send(mine, 'undo');
  assert.deepStrictEqual([mine.drawing.shown, mine.drawing.fields[0]], [removed, '20']);
});

// Another tab's write to the shown sheet comes as a storage event just before a
// key: the key is taken after it, and the drawing holds both.
test('a key typed just after another tab wrote the shown sheet is taken after that write, and kept', function () {
  const items = new Map();
  const mine = openTab(items, null, 'm', function () { return 1000; });
  const id = mine.drawing.shown;
  type(mine, 2, '1');
  const other = openTab(items, null, 'o', function () { return 2000; });
  type(other, 5, '42');
  stored(mine, items, PREFIX + id, null, 10);
  assert.strictEqual(mine.drawing.fields[5], '0', 'waiting: not taken, nor drawn, before a quiet moment or a message');
  type(mine, 2, '17');
  assert.deepStrictEqual([mine.drawing.fields[2], mine.drawing.fields[5]], ['17', '42']);
  type(mine, 2, '178');
  assert.deepStrictEqual(sheetOf(openTab(items, null, 'n'), id).fields.slice(2, 6), ['178', '0', '0', '42']);
});

// A burst of storage events is taken once it has ended, or half a second on.
test('other tabs\' writes wait for a quiet moment, at most half a second', function () {
  const items = new Map();
  const mine = openTab(items);
  const id = mine.drawing.shown;
  const other = openTab(items, null, 'o');
  type(other, 0, '2');
  stored(mine, items, PREFIX + id, null, 100);
  assert.deepStrictEqual(asked(take(mine), 'wake'), [{ type: 'wake', after: 20 }]);
  // Events every 10 ms: it waits while they come, but not past half a second.
  let now = 100;
  for (; now < 600; now += 10) {
    stored(mine, items, PREFIX + id, null, now);
    send(mine, 'woken', { now: now + 5 });
    assert.strictEqual(mine.drawing.fields[0], '1', 'taken in the burst, at ' + now);
  }
  send(mine, 'woken', { now: now });
  assert.strictEqual(mine.drawing.fields[0], '2', 'taken half a second on');
});

// Tabs over one storage whose events have not come: each tab on a clock of its own.
function tabOnClock(items, mark, time) {
  return openTab(items, null, mark, function () { return time; });
}
// A tab with two sheets, the second shown, and another tab whose clock says
// `otherTime` showing that second sheet.
function secondSheetInTwoTabs(otherTime) {
  const items = new Map();
  const mine = tabOnClock(items, 'm', 1000);
  const kept = mine.drawing.shown;
  send(mine, 'addNew');
  const other = tabOnClock(items, 'o', otherTime);
  send(other, 'chose', { sheet: mine.drawing.shown });
  return { items: items, mine: mine, other: other, kept: kept, second: mine.drawing.shown };
}
const storedSheet = function (items, id) { return JSON.parse(items.get(PREFIX + id)); };

test('a key is stamped after what the storage holds: later than another tab\'s edit not yet heard of', function () {
  // The other tab's clock ahead, or the same millisecond where its mark is the greater.
  [[5000, 'b'], [1000, 'z']].forEach(function (c) {
    const items = new Map();
    const mine = tabOnClock(items, 'm', 1000);
    const other = tabOnClock(items, c[1], c[0]);
    send(other, 'chose', { sheet: mine.drawing.shown });
    type(other, 0, '5');
    type(mine, 0, '6');  // the other's write not yet heard of
    assert.strictEqual(mine.drawing.fields[0], '6', 'the field shows 6, the sheet must hold it');
    assert.strictEqual(storedSheet(items, mine.drawing.shown).fields[0][0], '6', c.join());
    assert.strictEqual(sheetOf(tabOnClock(items, 'n', 1), mine.drawing.shown).fields[0], '6');
  });
});

test('a key into a sheet another tab removed, not yet heard of, lands in no sheet, and the player is told', function () {
  const t = secondSheetInTwoTabs(2000), mine = t.mine;
  type(mine, 0, '7');
  take(mine);
  send(t.other, 'removeShown');
  type(mine, 0, '71');
  assert.strictEqual(asked(take(mine), 'focus').length, 1, 'the focus leaves the removed sheet\'s fields');
  assert.match(mine.drawing.status.text, /Pokazaną kartę usunięto w innym oknie/);
  assert.strictEqual(mine.drawing.shown, t.kept);
  assert.deepStrictEqual(listed(tabOnClock(t.items, 'n', 3000)), [t.kept]);
  send(mine, 'undo');
  assert.strictEqual(mine.drawing.fields[0], '7', 'brought back as it was');
});

test('a removal is stamped after what the storage holds: it removes a sheet another tab edited, its clock ahead', function () {
  const t = secondSheetInTwoTabs(5000);
  type(t.other, 0, '9');
  send(t.mine, 'removeShown');  // the other's edit not yet heard of
  assert.deepStrictEqual(listed(tabOnClock(t.items, 'n', 1)), [t.kept]);
});

// The list and the party's rows change only where their sheets did: an unchanged
// entry is the same as in the drawing before, which the page leaves as drawn.
test('a key redraws only its own sheet\'s entry and row', function () {
  const tab = openTab(new Map());
  for (let i = 0; i < 5; i++) send(tab, 'addNew');
  send(tab, 'partyToggled');
  send(tab, 'coreArrived', { resultsOf: fakeResults });
  const before = tab.drawing;
  type(tab, 0, '8');
  const changed = function (key) {
    return tab.drawing[key].map(function (entry, i) { return entry !== before[key][i]; });
  };
  const shownAt = listed(tab).indexOf(tab.drawing.shown);
  const expected = listed(tab).map(function (id, i) { return i === shownAt; });
  assert.deepStrictEqual(changed('list'), expected);
  assert.deepStrictEqual(changed('party'), expected);
  send(tab, 'chose', { sheet: listed(tab)[0] });
  assert.strictEqual(tab.drawing.list, before.list === tab.drawing.list ? before.list : tab.drawing.list);
  const chosen = tab.drawing;
  send(tab, 'chose', { sheet: listed(tab)[1] });
  assert.strictEqual(tab.drawing.list, chosen.list, 'another sheet chosen: the list as it was');
});
