'use strict';
// Tabs of the page simulated over one device's storage, without a browser: two
// to four tabs, each the page's own state machine, through random histories of
// what players do (typing, pressing OBLICZ, choosing, adding, removing, undoing,
// opening links and backup files, reloading) while the storage delivers each
// write to the other tabs late and in any order, lets two tabs write one sheet in
// the same moment, refuses writes for a while, and a tab of release 1.1.0 still
// writes its one key. After every history, once
// everything is delivered and every tab reloaded:
// - every tab and the storage list the same sheets with the same texts;
// - every part ends as its last edit, and every sheet is listed unless its last
//   change was a removal, but where the tab that made that change had said it
//   keeps nothing;
// - a sheet shown never changed under the player's hands without the focus
//   leaving its fields, so no key typed lands in another sheet.
// A failure prints fast-check's seed and path and the shortest history found;
//   KALK_SIM_SEED=<seed> KALK_SIM_PATH=<path> node --test tabs_simulation_test.js
// replays it. KALK_SIM_RUNS sets how many histories (10,000 by default).
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
// By the package's name from tests/web, so that its CommonJS build is taken: Debian 12's
// node (18) cannot require the ES module that a path to the folder would give.
const fc = require(require.resolve('fast-check', { paths: [path.join(__dirname, '..')] }));
const KalkLink = require(path.join(__dirname, '..', '..', '..', 'web', 'link_codec.js'));
const KalkTab = require(path.join(__dirname, '..', '..', '..', 'web', 'sheet_tab.js'));

const STARTING = { name: '', fields: ['1', '0', '0', '0', '0', '0', '0', '0', '0', '0'], results: ['', ''] };
const OLD_KEY = 'kalkulator-treningu';
const OLD_SHEET = 'dawna';
// Each step of a history is this much later than the one before, more than the
// changes one step makes: the order of the steps is the order of the edits' times.
const STEP = 1000;

// The device: its storage, its clock, the storage events waiting for each tab.
function newDevice() {
  const device = { items: new Map(), refusing: false, now: 0, tabs: [], writer: null, edits: [], lives: [],
    oldWrites: [], known: new Set(), before: new Map(), lastWriter: new Map(), stale: null };
  device.storage = {
    get length() { return device.items.size; },
    key: function (i) { return Array.from(device.items.keys())[i]; },
    getItem: function (key) {
      // Every read of the key in that moment: the tab reads, merges and writes on what it read.
      const stale = device.stale;
      if (stale && stale.tab === device.writer && stale.key === key) return stale.value;
      return device.items.has(key) ? device.items.get(key) : null;
    },
    setItem: function (key, value) {
      if (device.refusing) throw new Error('QuotaExceededError');
      device.before.set(key, device.items.has(key) ? device.items.get(key) : null);
      device.lastWriter.set(key, device.writer);
      device.items.set(key, String(value));
      device.tabs.forEach(function (tab) {
        if (tab !== device.writer) tab.pending.push({ key: key, newValue: String(value) });
      });
    },
    removeItem: function (key) {
      device.items.delete(key);
      device.tabs.forEach(function (tab) {
        if (tab !== device.writer) tab.pending.push({ key: key, newValue: null });
      });
    },
  };
  return device;
}

// A tab's visit: the page's machine, as a load makes it from the address the tab had.
function visit(device, tab) {
  tab.visits++;
  tab.pending = [];
  device.writer = tab;
  tab.machine = KalkTab.openTab({ storage: device.storage, mark: tab.name + '.' + tab.visits,
    clock: function () { return device.now; }, starting: STARTING });
  const link = tab.fragment ? KalkLink.sheetOf(tab.fragment) : null;
  // The address wins over the entry's sheet: what it changes is an edit of that sheet now.
  const before = tab.entry && KalkTab.listed(tab.machine).indexOf(tab.entry) >= 0 ?
    KalkTab.sheetTexts(tab.machine, tab.entry) : null;
  const parts = tab.parts;
  act(device, tab, function (machine) { return KalkTab.followAddress(machine, tab.entry, link, true, parts); });
  if (before && link) {
    link.texts.forEach(function (text, i) {
      if (parts.indexOf(i) >= 0 && text !== before.fields[i]) noteEdit(device, tab, tab.entry, i, text);
    });
    if (parts.indexOf('name') >= 0 && link.name !== before.name) noteEdit(device, tab, tab.entry, 'name', link.name);
  }
  noteNewSheets(device, tab);
  takeView(tab);
  tab.focusOut = true;  // a load leaves the focus on the page
}
// Sheets this tab made (a new one, a link's, a file's, the one made where none is
// left): each of their parts is an edit.
function noteNewSheets(device, tab) {
  listed(tab).forEach(function (id) {
    if (!device.known.has(id)) noteSheet(device, tab, id);
  });
}
function act(device, tab, work) {
  device.writer = tab;
  try {
    return work(tab.machine);
  } finally {
    device.writer = null;
  }
}
// What the page would draw: the history entry and the address, and where the focus goes.
function takeView(tab) {
  const view = KalkTab.takeView(tab.machine);
  tab.entry = tab.machine.shown;
  tab.fragment = tab.machine.fragment;
  tab.parts = tab.machine.addressParts;
  return view;
}

function keeps(tab) { return KalkTab.keepsSheets(tab.machine); }
// A change the checks expect to outlast the history, but where the tab said it keeps nothing.
function noteEdit(device, tab, sheet, part, value) {
  device.edits.push({ sheet: sheet, part: part, value: value, at: device.now, exempt: !keeps(tab) });
  device.lives.push({ sheet: sheet, listed: true, at: device.now, exempt: !keeps(tab) });
}
function noteLife(device, tab, sheet, listed) {
  device.lives.push({ sheet: sheet, listed: listed, at: device.now, exempt: !keeps(tab) });
}
function noteSheet(device, tab, id) {
  device.known.add(id);
  const sheet = KalkTab.sheetTexts(tab.machine, id);
  noteLife(device, tab, id, true);
  sheet.fields.forEach(function (text, i) { noteEdit(device, tab, id, i, text); });
  noteEdit(device, tab, id, 'name', sheet.name);
  noteEdit(device, tab, id, 'results', sheet.results);
}
function shown(tab) { return KalkTab.shownSheet(tab.machine); }
function listed(tab) { return KalkTab.listed(tab.machine).slice(); }
function resultsOf(fields) { return [String(fields.join('').length), fields[0]]; }

// A key into the sheet shown. The tab takes what the storage holds of it first:
// where another tab removed it and the word has not come yet, the key lands in no
// sheet, the focus leaves the fields and the player is told why.
function typeAndNote(device, tab, id, part, value) {
  changeAndNote(device, tab, id, part, value, function (m) { return KalkTab.typeInto(m, id, part, value); });
}
// A key or a press (`change`) on the sheet shown, noted where the tab took it.
function changeAndNote(device, tab, id, part, value, change) {
  if (act(device, tab, change)) {
    noteEdit(device, tab, id, part, value);
    return;
  }
  assert.ok(tab.machine.view.focusOut && /usunięto w innym oknie/.test(tab.machine.said.text),
    'a key refused without a word');
  assert.notStrictEqual(tab.machine.shown, id);
}

// The steps, each in one tab (by its number among the tabs, wrapped). Where the
// player clicks anything but a field, the focus is out of the fields.
const FOCUS_STAYS = ['type', 'typeWithoutLooking', 'typeInTheSameMoment', 'press', 'deliver', 'storageFull', 'olderReleaseWrites'];
function step(name, run) {
  return function (args) {
    return {
      check: function () { return true; },
      run: function (model, device) {
        device.now += STEP;
        const tab = device.tabs[args.tab % device.tabs.length];
        run(device, tab, args);
        noteNewSheets(device, tab);
        const view = takeView(tab);
        if (view.focusOut || FOCUS_STAYS.indexOf(name) < 0) tab.focusOut = true;
        assert.ok(listed(tab).indexOf(tab.machine.shown) >= 0, 'the shown sheet is not listed');
      },
      toString: function () { return name + JSON.stringify(args); },
    };
  };
}
const TEXTS = ['1', '2', '7', 'x', 'ą', '😀', ' ', ''];
const commands = [
  fc.record({ tab: fc.nat(3), part: fc.oneof(fc.integer({ min: 0, max: 9 }), fc.constant('name')),
    text: fc.constantFrom.apply(fc, TEXTS) }).map(step('type', function (device, tab, args) {
    // The player clicks the field and types: the key lands in the sheet shown.
    tab.focusOut = false;
    const sheet = shown(tab);
    const value = ((args.part === 'name' ? sheet.name : sheet.fields[args.part]) + args.text).slice(-3);
    const id = tab.machine.shown;
    typeAndNote(device, tab, id, args.part, value);
  })),
  fc.record({ tab: fc.nat(3), keys: fc.constantFrom('1', '5') }).map(step('typeWithoutLooking', function (device, tab, args) {
    // A key while the focus is where the page left it: in a field of the sheet shown, or out of them.
    if (tab.focusOut) return;
    const id = tab.machine.shown;
    const value = (shown(tab).fields[0] + args.keys).slice(-3);
    typeAndNote(device, tab, id, 0, value);
  })),
  fc.record({ tab: fc.nat(3), part: fc.integer({ min: 0, max: 9 }) }).map(step('typeInTheSameMoment', function (device, tab, args) {
    // Two tabs write one sheet in the same moment: this tab reads the sheet as it was
    // before the other's last write, and writes over it; the other hears at once.
    const id = tab.machine.shown;
    const key = 'kalkulator-treningu-karta-' + id;
    const other = device.lastWriter.get(key);
    if (!other || other === tab || device.tabs.indexOf(other) < 0 || !device.before.get(key)) return;
    device.stale = { tab: tab, key: key, value: device.before.get(key) };
    tab.focusOut = false;
    const value = (shown(tab).fields[args.part] + '9').slice(-3);
    typeAndNote(device, tab, id, args.part, value);
    device.stale = null;
    const heard = other.pending.filter(function (event) { return event.key === key; });
    other.pending = other.pending.filter(function (event) { return event.key !== key; });
    heard.forEach(function (event) {
      act(device, other, function (m) { KalkTab.takeOtherTabsWrites(m, [{ key: event.key, value: event.newValue }]); });
    });
    takeView(other);
  })),
  fc.record({ tab: fc.nat(3) }).map(step('press', function (device, tab) {
    const id = tab.machine.shown;
    const results = resultsOf(shown(tab).fields);
    changeAndNote(device, tab, id, 'results', results, function (m) { return KalkTab.keepResults(m, id, results); });
  })),
  fc.record({ tab: fc.nat(3), which: fc.nat(20) }).map(step('choose', function (device, tab, args) {
    const ids = listed(tab);
    act(device, tab, function (m) { KalkTab.chooseSheet(m, ids[args.which % ids.length]); });
  })),
  fc.record({ tab: fc.nat(3) }).map(step('add', function (device, tab) {
    act(device, tab, function (m) { KalkTab.addNewSheet(m); });
  })),
  fc.record({ tab: fc.nat(3) }).map(step('remove', function (device, tab) {
    const id = tab.machine.shown;
    act(device, tab, function (m) { KalkTab.removeShownSheet(m); });
    noteLife(device, tab, id, false);
  })),
  fc.record({ tab: fc.nat(3) }).map(step('undo', function (device, tab) {
    if (!KalkTab.canUndo(tab.machine)) return;
    const id = tab.machine.removed[tab.machine.removed.length - 1];
    const was = listed(tab).indexOf(id) >= 0;
    act(device, tab, function (m) { KalkTab.undoRemoval(m); });
    if (!was) noteLife(device, tab, id, true);
  })),
  fc.record({ tab: fc.nat(3), level: fc.constantFrom('3', '20', '1'), name: fc.constantFrom('', 'Zbój', 'Ała\n') })
    .map(step('openLink', function (device, tab, args) {
      const link = { texts: [args.level].concat(STARTING.fields.slice(1)), name: args.name };
      const press = act(device, tab, function (m) { return KalkTab.followAddress(m, null, link, false); });
      noteNewSheets(device, tab);
      if (press) {
        const id = tab.machine.shown;
        const results = resultsOf(shown(tab).fields);
        act(device, tab, function (m) { KalkTab.keepResults(m, id, results); });
        noteEdit(device, tab, id, 'results', results);
      }
    })),
  fc.record({ tab: fc.nat(3), levels: fc.array(fc.constantFrom('3', '9', '1\r\n2'), { maxLength: 3 }) })
    .map(step('openBackup', function (device, tab, args) {
      const text = JSON.stringify({ format: 'kalkulator-treningu-karty', version: 1, sheets: args.levels.map(function (level) {
        return { name: 'Plik', fields: [level].concat(STARTING.fields.slice(1)), results: ['', ''] };
      }) });
      act(device, tab, function (m) { KalkTab.openBackup(m, text); });
    })),
  fc.record({ tab: fc.nat(3), which: fc.nat(50) }).map(step('deliver', function (device, tab, args) {
    if (!tab.pending.length) return;
    const event = tab.pending.splice(args.which % tab.pending.length, 1)[0];
    const before = tab.machine.shown;
    act(device, tab, function (m) { KalkTab.takeOtherTabsWrites(m, [{ key: event.key, value: event.newValue }]); });
    if (tab.machine.shown !== before) {
      assert.ok(tab.machine.view.focusOut, 'the shown sheet changed with the focus in its fields');
    }
  })),
  fc.record({ tab: fc.nat(3) }).map(step('reload', function (device, tab) { visit(device, tab); })),
  fc.record({ tab: fc.nat(3), refusing: fc.boolean() }).map(step('storageFull', function (device, tab, args) {
    device.refusing = args.refusing;
  })),
  fc.record({ tab: fc.nat(3), level: fc.constantFrom('22', '23'), field: fc.integer({ min: 1, max: 9 }) })
    .map(step('olderReleaseWrites', function (device, tab, args) {
      // Release 1.1.0, open in another tab, writes its whole sheet.
      const fields = STARTING.fields.slice();
      fields[0] = args.level;
      fields[args.field] = '4';
      try {
        device.storage.setItem(OLD_KEY, JSON.stringify({ fields: fields, results: ['', ''] }));
        device.oldWrites.push({ fields: fields, at: device.now });
      } catch (full) {
        // Its own write refused: nothing was written.
      }
    })),
];

// Everything delivered, every tab reloaded (as closing and opening it again),
// and everything delivered again; then the checks.
function settleAll(device) {
  device.refusing = false;
  device.now += STEP;
  const deliverAll = function () {
    let busy = true;
    while (busy) {
      busy = false;
      device.tabs.forEach(function (tab) {
        while (tab.pending.length) {
          busy = true;
          const event = tab.pending.shift();
          act(device, tab, function (m) { KalkTab.takeOtherTabsWrites(m, [{ key: event.key, value: event.newValue }]); });
          takeView(tab);
        }
      });
    }
  };
  deliverAll();
  // Every tab that keeps everything holds what the storage holds.
  const stored = { name: 'stored', visits: 0, pending: [], entry: null, fragment: null, parts: [] };
  visit(device, stored);
  device.tabs.forEach(function (tab) {
    if (keeps(tab)) assert.deepStrictEqual(contents(tab), contents(stored), tab.name + ' and the storage disagree');
  });
  device.now += STEP;
  device.tabs.forEach(function (tab) {
    visit(device, tab);
    deliverAll();
  });
  const fresh = { name: 'fresh', visits: 0, pending: [], entry: null, fragment: null, parts: [] };
  visit(device, fresh);
  return fresh;
}

function contents(tab) {
  return listed(tab).map(function (id) { return [id, KalkTab.sheetTexts(tab.machine, id)]; });
}

function checkEverythingKept(device, fresh) {
  device.tabs.forEach(function (tab) {
    assert.deepStrictEqual(contents(tab), contents(fresh), tab.name + ' and the storage disagree');
  });
  const lastOf = function (list, match) {
    let last = null;
    list.forEach(function (entry) { if (match(entry) && (!last || entry.at >= last.at)) last = entry; });
    return last;
  };
  const oldTouched = device.oldWrites.length > 0;
  const oldWroteSince = device.oldWrites.some(function (write) { return write.at > 0; });
  const sheets = new Set(device.lives.map(function (life) { return life.sheet; }));
  sheets.forEach(function (id) {
    const life = lastOf(device.lives, function (l) { return l.sheet === id; });
    if (life.exempt || id === OLD_SHEET && oldTouched) return;
    assert.strictEqual(listed(fresh).indexOf(id) >= 0, life.listed, id + ' listed');
  });
  const parts = new Map();
  device.edits.forEach(function (edit) { parts.set(edit.sheet + ' ' + edit.part, edit); });
  parts.forEach(function (unused, key) {
    const edit = lastOf(device.edits, function (e) { return e.sheet + ' ' + e.part === key; });
    if (edit.exempt || KalkTab.sheetTexts(fresh.machine, edit.sheet) === null) return;
    // The older release's writes carry no time: a tab takes each when it hears of it, checked below.
    if (edit.sheet === OLD_SHEET && typeof edit.part === 'number' && oldWroteSince) return;
    const sheet = KalkTab.sheetTexts(fresh.machine, edit.sheet);
    const value = edit.part === 'name' ? sheet.name : edit.part === 'results' ? sheet.results : sheet.fields[edit.part];
    assert.deepStrictEqual(value, edit.value, key + ': the last edit lost');
  });
  // The older release's last write holds in each field no tab edited since, where
  // no write of it before held that text (it writes its whole sheet, and a tab takes
  // what changed since the last write it took).
  const writes = device.oldWrites;
  if (oldWroteSince) {
    const last = writes[writes.length - 1];
    const sheet = KalkTab.sheetTexts(fresh.machine, OLD_SHEET);
    last.fields.forEach(function (text, i) {
      const edited = device.edits.some(function (e) {
        return e.sheet === OLD_SHEET && e.part === i && e.at > last.at;
      });
      const fresh = writes.slice(0, -1).every(function (write) { return write.fields[i] !== text; });
      if (!edited && fresh) assert.strictEqual(sheet.fields[i], text, 'the older release\'s write lost');
    });
  }
}

test('tabs over one storage, writes late and in any order, refused for a while, and an older release: nothing lost', function () {
  const seed = process.env.KALK_SIM_SEED ? Number(process.env.KALK_SIM_SEED) : 46;
  const runs = Number(process.env.KALK_SIM_RUNS || 10000);
  const world = fc.record({ tabs: fc.integer({ min: 2, max: 4 }), upgrade: fc.boolean(),
    history: fc.commands(commands, { maxCommands: 40, replayPath: process.env.KALK_SIM_REPLAY }) });
  const property = fc.property(world, function (w) {
    const device = newDevice();
    if (w.upgrade) {
      device.items.set(OLD_KEY, JSON.stringify({ fields: ['5'].concat(STARTING.fields.slice(1)), results: ['', ''] }));
      device.oldWrites.push({ fields: ['5'].concat(STARTING.fields.slice(1)), at: 0 });
    }
    for (let i = 0; i < w.tabs; i++) {
      const tab = { name: 'tab' + i, visits: 0, pending: [], entry: null, fragment: null, parts: [], focusOut: true };
      device.tabs.push(tab);
      device.now += STEP;
      visit(device, tab);
    }
    fc.modelRun(function () { return { model: {}, real: device }; }, w.history);
    checkEverythingKept(device, settleAll(device));
  });
  const details = fc.check(property, { seed: seed, numRuns: runs, path: process.env.KALK_SIM_PATH });
  if (details.failed) {
    console.log('seed ' + details.seed + ', path ' + details.counterexamplePath + '\n' +
      fc.stringify(details.counterexample) + '\n' + (details.errorInstance && details.errorInstance.stack));
  }
  assert.ok(!details.failed, 'a history lost an edit: replay it with KALK_SIM_SEED=' + details.seed +
    ' KALK_SIM_PATH=' + details.counterexamplePath);
});
