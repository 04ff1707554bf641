'use strict';
// One tab's state machine on its own: what the address carries and what the
// status line says where nothing can be kept, the request to keep the storage,
// the list's labels and the words of a file read.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const KalkTab = require(path.join(__dirname, '..', '..', '..', 'web', 'sheet_tab.js'));
const KalkLink = require(path.join(__dirname, '..', '..', '..', 'web', 'link_codec.js'));
const storageStandIn = require('./storage_stand_in.js');

const STARTING = { name: '', fields: ['1', '0', '0', '0', '0', '0', '0', '0', '0', '0'], results: ['', ''] };
// A tab over `items` (null: no storage), on a clock that moves a millisecond a call unless one is given.
function openTab(items, refusing, mark, clock) {
  let now = 0;
  const tab = KalkTab.openTab({ storage: items && storageStandIn(items, refusing),
    mark: mark || 'a', clock: clock || function () { return ++now; }, starting: STARTING });
  KalkTab.followAddress(tab, null, null, true);
  return tab;
}
function backup(levels) {
  return JSON.stringify({ format: 'kalkulator-treningu-karty', version: 1, sheets: levels.map(function (level) {
    return { name: '', fields: [String(level)].concat(STARTING.fields.slice(1)), results: ['', ''] };
  }) });
}

test('the browser is asked to keep the storage once a visit where two or more sheets are kept', function () {
  const items = new Map();
  const first = openTab(items);
  assert.strictEqual(KalkTab.takeView(first).askToKeep, false, 'one sheet');
  KalkTab.addNewSheet(first);
  assert.strictEqual(KalkTab.takeView(first).askToKeep, true);
  KalkTab.addNewSheet(first);
  assert.strictEqual(KalkTab.takeView(first).askToKeep, false, 'asked twice in a visit');
  // The next visit finds two sheets kept, and asks at once.
  assert.strictEqual(KalkTab.takeView(openTab(items, null, 'b')).askToKeep, true);
  // Nothing kept: nothing to ask for.
  const none = openTab(null);
  KalkTab.addNewSheet(none);
  assert.strictEqual(KalkTab.takeView(none).askToKeep, false);
});

test('where nothing is kept the address carries the shown sheet, and the history entry every change, for a reload', function () {
  const tab = openTab(null);
  KalkTab.takeView(tab);
  KalkTab.typeInto(tab, tab.shown, 1, '5');
  assert.strictEqual(tab.fragment, KalkLink.sheetFragment(['1', '5'].concat(STARTING.fields.slice(2)), ''));
  const first = tab.shown;
  const long = 'ą'.repeat(11000);  // six characters a letter in the address: over its 65,536
  KalkTab.typeInto(tab, first, 'name', long);
  assert.strictEqual(tab.fragment, '', 'too long for the address');
  KalkTab.addNewSheet(tab);
  KalkTab.typeInto(tab, tab.shown, 0, '7');
  const second = tab.shown;
  KalkTab.chooseSheet(tab, first);
  const entry = KalkTab.takeView(tab).entry;
  // The reload, from the entry as the browser keeps it (a structured copy).
  const reloaded = openTab(null);
  KalkTab.followAddress(reloaded, structuredClone(entry), null, true);
  assert.strictEqual(reloaded.shown, first);
  assert.strictEqual(KalkTab.shownSheet(reloaded).name, long);
  assert.deepStrictEqual(KalkTab.listed(reloaded), [first, second]);
  assert.strictEqual(KalkTab.sheetTexts(reloaded, second).fields[0], '7');
  // An entry no page of ours wrote takes nothing.
  for (const junk of [7, { karta: 3, zmiany: [[first, '{', []]] }, { zmiany: [[first, JSON.stringify({ id: first }), [[0, 1]]]] }]) {
    const other = openTab(null);
    KalkTab.followAddress(other, junk, null, true);
    assert.strictEqual(KalkTab.listed(other).length, 1, JSON.stringify(junk));
  }
});

// Another app on the origin (or release 1.2.0) deletes a sheet's key: a removal no tab
// of this release made, and so none would offer to undo; the tabs that hold its texts do.
test('a sheet whose key someone else deleted can be brought back from a tab that holds its texts', function () {
  const items = new Map();
  const tab = openTab(items);
  const first = tab.shown;
  KalkTab.addNewSheet(tab);
  KalkTab.typeInto(tab, tab.shown, 'name', 'Kruk');
  KalkTab.typeInto(tab, tab.shown, 3, '12');
  const kruk = tab.shown;
  KalkTab.chooseSheet(tab, first);
  KalkTab.takeView(tab);
  const key = 'kalkulator-treningu-karta-' + kruk;
  const old = items.get(key);
  items.delete(key);
  KalkTab.takeOtherTabsWrites(tab, [{ key: key, value: null, old: old }]);
  const view = KalkTab.takeView(tab);
  assert.deepStrictEqual(KalkTab.listed(tab), [first]);
  assert.strictEqual(view.saying.text, 'Kartę „Kruk” usunięto poza tym oknem. Możesz cofnąć usunięcie.');
  assert.ok(view.undo && KalkTab.canUndo(tab));
  assert.strictEqual(tab.shown, first, 'the shown sheet stays');
  KalkTab.undoRemoval(tab);
  assert.strictEqual(tab.shown, kruk);
  const back = KalkTab.sheetTexts(openTab(items, null, 'b'), kruk);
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
    const id = before.shown;
    let now = 5000;
    const kept = openTab(items, null, 'b', function () { return ++now; });
    KalkTab.typeInto(kept, id, 0, '7');
    KalkTab.typeInto(kept, id, 1, '14');
    const reloaded = openTab(items, null, 'c', function () { return ++now; });
    KalkTab.followAddress(reloaded, row[1](id), KalkLink.linkOf(KalkLink.sheetFragment(address, '')), true);
    assert.strictEqual(reloaded.shown, id, row[0]);
    assert.deepStrictEqual(KalkTab.shownSheet(reloaded).fields.slice(0, 2), row[2], row[0]);
    assert.deepStrictEqual(KalkTab.sheetTexts(openTab(items, null, 'd'), id).fields.slice(0, 2), row[2], row[0] + ', kept');
    assert.strictEqual(KalkTab.listed(reloaded).length, 1, row[0] + ': no sheet added');
  });
});

// A link longer than any the page offers adds no sheet: some eighty of 65,536
// characters would fill the storage. The tab's own address may carry more.
test('a link longer than the page ever offers adds nothing, except as the tab\'s own address', function () {
  const texts = ['12', '10', '10', '10', '10', '10', '10', '10', '10', '10'];
  const nameFor = function (length) {
    return 'a'.repeat(length - KalkLink.sheetFragment(texts, '').length - ',imie='.length);
  };
  const cases = [
    { length: KalkLink.LIMIT, own: false, opens: true },
    { length: KalkLink.LIMIT + 1, own: false, opens: false },
    { length: 60000, own: false, opens: false },
    { length: 60000, own: true, opens: true },
  ];
  for (const c of cases) {
    const name = nameFor(c.length);
    const fragment = KalkLink.sheetFragment(texts, name);
    assert.strictEqual(fragment.length, c.length);
    const items = new Map();
    const tab = openTab(items);
    const before = new Map(items);
    KalkTab.followAddress(tab, c.own ? { karta: 'x', zmiany: [] } : null, KalkLink.sheetOf(fragment), false);
    const view = KalkTab.takeView(tab);
    const label = JSON.stringify(c);
    assert.strictEqual(KalkTab.shownSheet(tab).name === name, c.opens, label);
    assert.strictEqual(KalkTab.listed(tab).length, c.opens ? 2 : 1, label);
    if (!c.opens) {
      assert.deepStrictEqual(items, before, label + ': nothing kept changes');
      assert.match(view.saying.text, /nie niesie poprawnej karty/, label);
    }
  }
});

// OBLICZ before the module is ready waits; it is answered once the module is
// there, for the sheet it was made on, unless another sheet was shown meanwhile.
test('a press made before the module is ready waits for it, and is dropped where another sheet is shown', function () {
  const texts = ['3'].concat(STARTING.fields.slice(1));
  for (const meanwhile of ['nothing', 'another sheet', 'back to the same']) {
    const tab = openTab(new Map());
    const first = tab.shown;
    assert.strictEqual(KalkTab.press(tab, texts, false), null, 'not ready: nothing to calculate yet');
    if (meanwhile !== 'nothing') KalkTab.addNewSheet(tab);
    if (meanwhile === 'back to the same') KalkTab.chooseSheet(tab, first);
    const waiting = KalkTab.takeWaitingPress(tab);
    assert.deepStrictEqual(waiting, meanwhile === 'nothing' ? { sheet: first, texts: texts } : null, meanwhile);
    assert.strictEqual(KalkTab.takeWaitingPress(tab), null, 'answered once');
  }
  const tab = openTab(new Map());
  assert.deepStrictEqual(KalkTab.press(tab, texts, true), { sheet: tab.shown, texts: texts }, 'ready: at once');
  assert.strictEqual(KalkTab.takeWaitingPress(tab), null);
});

// A chat's messages pasted at once: five links (one twice, one cut short, one a
// party's) between lines of text, with a Markdown link and angle brackets.
test('links pasted from a chat: every sheet and party added once, and one message counts them', function () {
  const fs = require('fs');
  const transcript = fs.readFileSync(path.join(__dirname, 'chat_transcript.txt'), 'utf8');
  const tab = openTab(new Map());
  KalkTab.openPastedLinks(tab, transcript);
  const view = KalkTab.takeView(tab);
  const names = KalkTab.listed(tab).map(function (id) { return KalkTab.sheetTexts(tab, id).name; });
  assert.deepStrictEqual(names, ['', 'Geralt', 'Jaskier', 'Yennefer', 'Ciri']);
  assert.deepStrictEqual(KalkTab.sheetTexts(tab, KalkTab.listed(tab)[4]).fields, ['8', '18', '16', '12', '10', '5', '14', '8', '6', '4']);
  assert.strictEqual(view.saying.text, 'Dodano z wklejonych linków 4 karty. 1 już była na liście. 1 linku nie da się odczytać.');
  // The four added are to be pressed, once; results kept for texts a sheet still holds, not for others.
  const added = KalkTab.listed(tab).slice(1);
  assert.deepStrictEqual(KalkTab.takeSheetsToPress(tab), added);
  assert.deepStrictEqual(KalkTab.takeSheetsToPress(tab), []);
  KalkTab.keepAddedResults(tab, added[0], ['76', '5 / 0'], KalkTab.sheetTexts(tab, added[0]).fields);
  KalkTab.keepAddedResults(tab, added[1], ['1', '1 / 1'], ['0'].concat(KalkTab.sheetTexts(tab, added[1]).fields.slice(1)));
  assert.deepStrictEqual([0, 1].map(function (i) { return KalkTab.sheetTexts(tab, added[i]).results; }), [['76', '5 / 0'], ['', '']]);
  // The same text again adds nothing; a text with no link says so and changes nothing.
  KalkTab.openPastedLinks(tab, transcript);
  assert.strictEqual(KalkTab.takeView(tab).saying.text,
    'Nie dodano z wklejonych linków żadnej karty. 5 już było na liście. 1 linku nie da się odczytać.');
  KalkTab.openPastedLinks(tab, 'Do zobaczenia w sobotę!');
  assert.match(KalkTab.takeView(tab).saying.text, /nie ma linków/);
  assert.strictEqual(KalkTab.listed(tab).length, 5);
  // With the module ready, each sheet comes with its results at once, and none waits to be pressed.
  const ready = openTab(new Map());
  const pressed = [];
  KalkTab.openPastedLinks(ready, transcript, function (texts) { pressed.push(texts); return [texts[0], texts[1] + ' / 0']; });
  const readyAdded = KalkTab.listed(ready).slice(1);
  assert.deepStrictEqual(pressed, readyAdded.map(function (id) { return KalkTab.sheetTexts(ready, id).fields; }));
  assert.deepStrictEqual(readyAdded.map(function (id) { return KalkTab.sheetTexts(ready, id).results; }),
    pressed.map(function (texts) { return [texts[0], texts[1] + ' / 0']; }));
  assert.deepStrictEqual(KalkTab.takeSheetsToPress(ready), []);
});

// The party's link: every listed sheet, and past the bound, how many fit.
test('the party\'s link carries every sheet; opened, it adds those not listed and shows the party', function () {
  const items = new Map();
  const tab = openTab(items);
  KalkTab.typeInto(tab, tab.shown, 'name', 'Geralt');
  KalkTab.addNewSheet(tab);
  KalkTab.typeInto(tab, tab.shown, 0, '7');
  const address = 'https://gracze.example.pl/kalkulator/';
  const link = KalkTab.linkToShareParty(tab, address);
  const other = openTab(new Map(), null, 'b');
  KalkTab.typeInto(other, other.shown, 'name', 'Geralt');  // the same sheet is there already
  KalkTab.takeView(other);
  KalkTab.followAddress(other, null, KalkLink.linkOf(link.slice(address.length)), false);
  const view = KalkTab.takeView(other);
  assert.strictEqual(view.party, true);
  assert.deepStrictEqual(KalkTab.listed(other).map(function (id) { return KalkTab.sheetTexts(other, id).fields[0]; }), ['1', '7']);
  assert.strictEqual(view.saying.text, 'Dodano z linku drużyny 1 kartę. 1 już była na liście.');
  // Past the bound: no link, and how many sheets would fit.
  for (let i = 0; i < 60; i++) {
    KalkTab.addNewSheet(tab);
    KalkTab.typeInto(tab, tab.shown, 'name', 'Postać numer ' + i);
  }
  assert.strictEqual(KalkTab.linkToShareParty(tab, address), null);
  const said = KalkTab.takeView(tab).saying.text;
  const fit = Number(said.match(/zmieści się w nim (\d+) z 62 kart/)[1]);
  const sheets = KalkTab.listed(tab).map(function (id) { return KalkTab.sheetTexts(tab, id); });
  assert.ok((address + KalkLink.partyFragment(sheets.slice(0, fit))).length <= KalkLink.LIMIT, said);
  assert.ok((address + KalkLink.partyFragment(sheets.slice(0, fit + 1))).length > KalkLink.LIMIT, said);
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
    const id = a.shown;
    full = true;
    now += 10;
    KalkTab.typeInto(a, id, 0, '13');
    KalkTab.typeInto(a, id, 1, '40');
    const entry = KalkTab.takeView(a).entry;
    full = false;
    now += 10;
    const b = openTab(items, refusing, 'b', function () { return now; });
    KalkTab.typeInto(b, id, 0, '14');
    const key = 'kalkulator-treningu-karta-' + id;
    now += 10;
    let last = a;
    if (c.then === 'reopened') {
      last = openTab(items, refusing, 'c', function () { return now + c.ahead; });
      KalkTab.followAddress(last, structuredClone(entry), null, true);
    } else {
      if (c.then === 'hears') KalkTab.takeOtherTabsWrites(a, [{ key: key, value: items.get(key) }]);
      KalkTab.typeInto(a, id, 2, '9');
    }
    KalkTab.takeOtherTabsWrites(b, [{ key: key, value: items.get(key) }]);
    const name = JSON.stringify(c);
    const expected = ['14', '40'];
    assert.deepStrictEqual(KalkTab.shownSheet(last).fields.slice(0, 2), expected, name);
    assert.deepStrictEqual(KalkTab.sheetTexts(b, id).fields.slice(0, 2), expected, name);
    assert.deepStrictEqual(KalkTab.sheetTexts(openTab(items, null, 'd'), id).fields.slice(0, 2), expected, name);
  }
});

test('a sheet too large for the room left waits alone: the others are kept, and it is named once', function () {
  const items = new Map();
  const tab = openTab(items, function (key, value) { return value.length > 1500; });
  const small = tab.shown;
  KalkTab.addNewSheet(tab);
  const large = tab.shown;
  KalkTab.typeInto(tab, large, 'name', 'Borys');
  KalkTab.typeInto(tab, large, 1, '9'.repeat(2000));
  assert.match(tab.said.text, /^Karta „Borys” nie mieści się w pamięci przeglądarki, więc jej ostatnie zmiany nie/);
  assert.match(tab.said.text, /Pokazana karta jest w adresie strony/, 'the sheet that does not fit is the shown one');
  assert.notStrictEqual(tab.fragment, '');
  KalkTab.say(tab, 'Inna wiadomość.');
  KalkTab.typeInto(tab, large, 2, '7');
  assert.strictEqual(tab.said.text, 'Inna wiadomość.', 'said again with each key');
  // Another sheet's small edit is kept at once, and its address is the plain one.
  KalkTab.chooseSheet(tab, small);
  KalkTab.typeInto(tab, small, 0, '44');
  assert.strictEqual(JSON.parse(items.get('kalkulator-treningu-karta-' + small)).fields[0][0], '44');
  assert.strictEqual(tab.fragment, '');
  const fresh = openTab(items, null, 'b');
  assert.strictEqual(KalkTab.sheetTexts(fresh, small).fields[0], '44');
  assert.strictEqual(KalkTab.sheetTexts(fresh, large).name, 'Borys', 'kept before it grew');
  assert.strictEqual(KalkTab.sheetTexts(fresh, large).fields[1], '0');
});

test('labels: cut on whole characters, and a name of spaces is no name', function () {
  const sheet = function (name, level) { return { name: name, fields: [level].concat(STARTING.fields.slice(1)), results: ['', ''] }; };
  const cases = [
    [sheet('Geralt', '12'), 'Geralt (poziom 12)'],
    [sheet('a'.repeat(22) + '😀😀😀', '1'), 'a'.repeat(22) + '😀… (poziom 1)'],
    [sheet('a'.repeat(22) + '😀😀', '1'), 'a'.repeat(22) + '😀😀 (poziom 1)'],
    [sheet('😀'.repeat(30), '1'), '😀'.repeat(23) + '… (poziom 1)'],
    [sheet('   ', '3'), 'Bez imienia (poziom 3: 0, 0, 0)'],
    [sheet('', '5'.repeat(30)), 'Bez imienia (poziom ' + '5'.repeat(23) + '…: 0, 0, 0)'],
  ];
  cases.forEach(function (c) { assert.strictEqual(KalkTab.sheetLabel(c[0]), c[1]); });
  assert.strictEqual(KalkTab.partyName(sheet(' \t', '3')), 'Bez imienia (poziom 3: 0, 0, 0)');
  assert.strictEqual(KalkTab.partyName(sheet('Geralt z Rivii', '3')), 'Geralt z Rivii');
});

test('a file read says how many were there already, in Polish', function () {
  const cases = [[1, 'była'], [2, 'były'], [4, 'były'], [5, 'było'], [12, 'było'], [22, 'były'], [25, 'było']];
  cases.forEach(function (c) {
    const tab = openTab(new Map());
    const levels = Array.from({ length: c[0] }, function (_, i) { return 100 + i; });
    KalkTab.openBackup(tab, backup(levels));
    KalkTab.openBackup(tab, backup(levels.concat([7])));
    assert.strictEqual(tab.said.text, 'Wczytano z pliku 1 kartę. ' + c[0] + ' z pliku już ' + c[1] + ' na liście.');
  });
});

test('a shown sheet removed in another tab: the focus leaves its fields, and one press brings it back', function () {
  const items = new Map();
  const mine = openTab(items);
  KalkTab.typeInto(mine, mine.shown, 0, '3');
  KalkTab.addNewSheet(mine);
  const removed = mine.shown;
  KalkTab.typeInto(mine, removed, 0, '20');
  KalkTab.takeView(mine);
  const other = openTab(items, null, 'b');
  KalkTab.chooseSheet(other, removed);
  KalkTab.removeShownSheet(other);
  const key = 'kalkulator-treningu-karta-' + removed;
  KalkTab.takeOtherTabsWrites(mine, [{ key: key, value: items.get(key) }]);
  const view = KalkTab.takeView(mine);
  assert.deepStrictEqual([view.focusOut, view.undo, KalkTab.canUndo(mine)], [true, true, true]);
  assert.strictEqual(KalkTab.typeInto(mine, removed, 0, '205'), false, 'a key typed into the removed sheet');
  assert.strictEqual(KalkTab.shownSheet(mine).fields[0], '3');
  KalkTab.undoRemoval(mine);
  assert.deepStrictEqual([mine.shown, KalkTab.shownSheet(mine).fields[0]], [removed, '20']);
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
  const kept = mine.shown;
  KalkTab.addNewSheet(mine);
  const other = tabOnClock(items, 'o', otherTime);
  KalkTab.chooseSheet(other, mine.shown);
  return { items: items, mine: mine, other: other, kept: kept, second: mine.shown };
}
const stored = function (items, id) { return JSON.parse(items.get('kalkulator-treningu-karta-' + id)); };

test('a key is stamped after what the storage holds: later than another tab\'s edit not yet heard of', function () {
  // The other tab's clock ahead, or the same millisecond where its mark is the greater.
  [[5000, 'b'], [1000, 'z']].forEach(function (c) {
    const items = new Map();
    const mine = tabOnClock(items, 'm', 1000);
    const other = tabOnClock(items, c[1], c[0]);
    KalkTab.chooseSheet(other, mine.shown);
    KalkTab.typeInto(other, mine.shown, 0, '5');
    KalkTab.typeInto(mine, mine.shown, 0, '6');  // the other's write not yet heard of
    assert.strictEqual(KalkTab.shownSheet(mine).fields[0], '6', 'the field shows 6, the sheet must hold it');
    assert.strictEqual(stored(items, mine.shown).fields[0][0], '6', c.join());
    assert.strictEqual(KalkTab.sheetTexts(tabOnClock(items, 'n', 1), mine.shown).fields[0], '6');
  });
});

test('a key into a sheet another tab removed, not yet heard of, lands in no sheet, and the player is told', function () {
  const t = secondSheetInTwoTabs(2000), mine = t.mine;
  KalkTab.typeInto(mine, t.second, 0, '7');
  KalkTab.takeView(mine);
  KalkTab.removeShownSheet(t.other);
  assert.strictEqual(KalkTab.typeInto(mine, t.second, 0, '71'), false);
  const view = KalkTab.takeView(mine);
  assert.ok(view.focusOut, 'the focus stays in the removed sheet\'s fields');
  assert.match(view.saying.text, /Pokazaną kartę usunięto w innym oknie/);
  assert.strictEqual(mine.shown, t.kept);
  assert.deepStrictEqual(KalkTab.listed(tabOnClock(t.items, 'n', 3000)), [t.kept]);
  KalkTab.undoRemoval(mine);
  assert.strictEqual(KalkTab.shownSheet(mine).fields[0], '7', 'brought back as it was');
});

test('a removal is stamped after what the storage holds: it removes a sheet another tab edited, its clock ahead', function () {
  const t = secondSheetInTwoTabs(5000);
  KalkTab.typeInto(t.other, t.second, 0, '9');
  KalkTab.removeShownSheet(t.mine);  // the other's edit not yet heard of
  assert.deepStrictEqual(KalkTab.listed(tabOnClock(t.items, 'n', 1)), [t.kept]);
});
