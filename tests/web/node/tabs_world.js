'use strict';
// A device as harsh as browsers are, for the page's own state machine in two to
// four tabs, without a browser: fast-check's random histories of what players do
// (typing, pressing OBLICZ, choosing, adding, removing, undoing, opening links
// and backup files, going back, reloading, closing a tab and reopening it from its
// history entry, leaving it in the back-forward cache) in a world where
// - each tab's clock is off by its own amount, ties to the millisecond, and the
//   device's clock steps back;
// - the storage delivers each write to the other tabs late, in bursts (none
//   at all to a tab that is closed or frozen), two tabs write one key in the same
//   moment, and its quota is a size, so that a batch of writes fails in its middle;
// - another app on the origin removes a key or clears everything, and tabs of
//   releases 1.1.0 (its one key) and 1.2.0 (sheets with no removal's part,
//   removed by deleting their key) write beside this one.
//
// What a tab knows is followed as it reads: every stored text carries the edits
// of its sheet that its writer knew, and a tab that reads it (opening, taking an
// event, reading before a change) knows them and everything they knew. An edit
// comes after another where its tab knew that one when making it.
//
// Besides single steps, compound ones stage in one step the meetings that
// random steps seldom bring together: a key refused here and kept there, a
// sheet removed while another tab's key waits, a removal undone elsewhere, an
// older release's removal met by edits and an undo, a clear while every tab is
// in the back-forward cache.
//
// The checks, with no edit exempt:
// - after every step, the fields hold the shown sheet's texts and the drawn list
//   is the list (every change of either reached the page), and the shown sheet
//   never changed under the player's hands without the focus leaving its fields;
// - at the end (room again, every tab reopened and shown again, everything
//   delivered): every tab that keeps everything holds what the storage holds,
//   and every stored sheet can be read; then, every tab reloaded: the tabs and
//   the storage hold the same; each part holds an edit that no later edit of
//   that part replaced (of two such, a kept one over one refused before it); a
//   sheet whose every latest change is its removal is not listed, and one whose
//   latest changes hold no removal is. Where a key was taken away and the
//   clocks disagree, the last two give way to the stamps (checkNothingLost says why).
const path = require('path');
// By the package's name from tests/web, so that its CommonJS build is taken: Debian 12's
// node (18) cannot require the ES module that a path to the folder would give.
const fc = require(require.resolve('fast-check', { paths: [path.join(__dirname, '..')] }));

const STARTING = { name: '', fields: ['1', '0', '0', '0', '0', '0', '0', '0', '0', '0'], results: ['', ''] };
const PREFIX = 'kalkulator-treningu-karta-';
const OLD_KEY = 'kalkulator-treningu';
const OLD_SHEET = 'dawna';
const TEXT_PARTS = ['name', 'results', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9];
// KALK_SIM_TRACE=1 prints the steps and every write of each history that fails.
let traced = [];
const trace = process.env.KALK_SIM_TRACE ? function (line) { traced.push(line.slice(0, Number(process.env.KALK_SIM_TRACE) > 1 ? 100000 : 240)); } : function () {};

// The web modules from `webDir` (the page's own, or a changed copy), loaded afresh.
function loadModules(webDir) {
  ['link_codec.js', 'sheet_store.js', 'sheet_tab.js'].forEach(function (file) {
    delete require.cache[require.resolve(path.join(webDir, file))];
  });
  return { KalkLink: require(path.join(webDir, 'link_codec.js')), KalkTab: require(path.join(webDir, 'sheet_tab.js')) };
}

function sheetOfKey(key) {
  return key !== null && key.slice(0, PREFIX.length) === PREFIX ? key.slice(PREFIX.length) : null;
}

function newDevice(modules) {
  // `now` is the device's clock, which may step back; `order` counts the steps as they really come.
  const device = { modules: modules, items: new Map(), quota: Infinity, now: 1000000, order: 0, tabs: [], closed: [],
    writer: null, edits: [], oldWrites: [], stale: null, before: new Map(), lastWriter: new Map(), known: new Set() };
  const size = function (except) {
    let total = 0;
    device.items.forEach(function (item, key) { if (key !== except) total += key.length + item.value.length; });
    return total;
  };
  const notify = function (key, value, carries, old) {
    device.tabs.forEach(function (tab) {
      if (tab !== device.writer && !tab.frozen) tab.pending.push({ key: key, value: value, carries: carries, old: old });
    });
  };
  device.storage = {
    get length() { return device.items.size; },
    key: function (i) { return Array.from(device.items.keys())[i]; },
    getItem: function (key) {
      // Every read of the key in that moment: the tab reads, merges and writes on what it read.
      const stale = device.stale;
      const item = stale && stale.tab === device.writer && stale.key === key ? stale.item : device.items.get(key);
      if (!item) return null;
      if (device.writer) learn(device, device.writer, item.carries);
      return item.value;
    },
    setItem: function (key, value) {
      value = String(value);
      trace('  ' + (device.writer ? device.writer.name : 'older') + ' sets ' + key + ' ' + value);
      if (size(key) + key.length + value.length > device.quota) throw new Error('QuotaExceededError');
      const writer = device.writer;
      const id = sheetOfKey(key);
      const carries = new Set();
      if (writer && id !== null) writer.knows.forEach(function (e) { if (device.edits[e].sheet === id) carries.add(e); });
      const old = device.items.get(key) || null;
      device.before.set(key, old);
      device.lastWriter.set(key, writer);
      device.items.set(key, { value: value, carries: carries });
      notify(key, value, carries, old && old.value);
    },
    removeItem: function (key) {
      if (!device.items.has(key)) return;
      trace('  removes ' + key);
      if (key === OLD_KEY) device.oldWrites.push({ fields: null, at: device.order });  // its last write gone
      if (sheetOfKey(key) === OLD_SHEET) device.oldSheetLost = true;
      const old = device.items.get(key).value;
      device.takenAway = true;
      device.items.delete(key);
      notify(key, null, new Set(), old);
    },
    clear: function () {
      trace('  clears');
      if (device.items.has(OLD_KEY)) device.oldWrites.push({ fields: null, at: device.order });
      device.oldSheetLost = true;
      device.takenAway = true;
      device.items.clear();
      notify(null, null, new Set(), null);
    },
  };
  return device;
}

// A tab (or a release's tab) knows what it read, and all that it came after.
function learn(device, tab, edits) {
  edits.forEach(function (e) {
    if (tab.knows.has(e)) return;
    tab.knows.add(e);
    device.edits[e].past.forEach(function (p) { tab.knows.add(p); });
  });
}
// An edit a player made in a tab, after everything the tab knows.
// `kept`: whether its tab then kept everything (a release's tab keeps what it wrote).
function noteEdit(device, tab, sheet, part, value) {
  const e = device.edits.length;
  const kept = !tab.machine || device.modules.KalkTab.keepsSheets(tab.machine);
  device.edits.push({ sheet: sheet, part: part, value: value, past: new Set(tab.knows), at: device.order, kept: kept });
  tab.knows.add(e);
}

function newTab(device, name, offset) {
  return { name: name, offset: offset, visits: 0, pending: [], knows: new Set(), entries: [{ entry: null, fragment: '' }],
    at: 0, frozen: false, focusOut: true, fields: null, list: null };
}
function clockOf(device, tab) {
  return function () { return Math.max(0, device.now + tab.offset); };
}
function act(device, tab, work) {
  device.writer = tab;
  try {
    return work(tab.machine, device.modules.KalkTab);
  } finally {
    device.writer = null;
  }
}
// A tab's visit: the page's machine as a load makes it from the tab's history
// entry and address (none for a new tab).
function visit(device, tab) {
  tab.visits++;
  trace(' visit ' + tab.name);

  tab.pending = [];
  tab.frozen = false;
  const KalkTab = device.modules.KalkTab;
  const here = tab.entries[tab.at];
  const link = here.fragment ? device.modules.KalkLink.sheetOf(here.fragment) : null;
  device.writer = tab;
  tab.machine = KalkTab.openTab({ storage: device.storage, mark: tab.name + '.' + tab.visits, clock: clockOf(device, tab),
    starting: STARTING });
  device.writer = null;
  const entry = here.entry === null ? null : structuredClone(here.entry);
  act(device, tab, function (m) { KalkTab.followAddress(m, entry, link, true); });
  noteNewSheets(device, tab);
  tab.list = null;
  tab.fields = null;
  drawn(device, tab);
  tab.focusOut = true;  // a load leaves the focus on the page
}
// Sheets this tab made (a new one, a link's, a file's, the one made where none is
// left): each of their parts is an edit.
function noteNewSheets(device, tab) {
  const KalkTab = device.modules.KalkTab;
  KalkTab.listed(tab.machine).forEach(function (id) {
    if (device.known.has(id)) return;
    device.known.add(id);
    const sheet = KalkTab.sheetTexts(tab.machine, id);
    noteEdit(device, tab, id, 'gone', false);
    TEXT_PARTS.forEach(function (part) { noteEdit(device, tab, id, part, valueOf(sheet, part)); });
  });
}
function valueOf(sheet, part) {
  return typeof part === 'number' ? sheet.fields[part] : sheet[part];
}
// What the page draws from the machine's view: the history entry and the
// address, the fields, the list; and where the focus goes.
function drawn(device, tab) {
  const KalkTab = device.modules.KalkTab;
  const view = KalkTab.takeView(tab.machine);
  if (view.address) tab.entries[tab.at] = { entry: structuredClone(view.entry), fragment: view.fragment };
  if (view.fields || tab.fields === null) tab.fields = { id: view.shown, sheet: KalkTab.shownSheet(tab.machine) };
  if (view.list || tab.list === null) tab.list = KalkTab.listed(tab.machine).slice();
  if (view.focusOut) tab.focusOut = true;
  return view;
}
function typed(device, tab, part, value) {
  const sheet = tab.fields.sheet;
  if (typeof part === 'number') sheet.fields[part] = value; else sheet[part] = value;
}
function checkDrawn(device, tab, step) {
  const KalkTab = device.modules.KalkTab;
  if (tab.frozen) return;
  const shown = tab.machine.shown;
  fail(tab.fields.id === shown, step + ': the fields hold another sheet than the one shown');
  const sheet = KalkTab.shownSheet(tab.machine);
  const held = tab.fields.sheet;
  fail(held.name === sheet.name && held.fields.join('\n') === sheet.fields.join('\n'),
    step + ': the fields hold other texts than the shown sheet\'s');
  fail(tab.list.join() === KalkTab.listed(tab.machine).join(), step + ': the list drawn is not the list');
  fail(KalkTab.listed(tab.machine).indexOf(shown) >= 0, step + ': the shown sheet is not listed');
}
function fail(ok, message) {
  if (!ok) throw new Error(message);
}

// Other tabs' writes, as a burst of storage events brings them.
function deliver(device, tab, events) {
  act(device, tab, function (m, KalkTab) {
    events.forEach(function (event) { learn(device, tab, event.carries); });
    KalkTab.takeOtherTabsWrites(m, events.map(function (event) { return { key: event.key, value: event.value, old: event.old }; }));
  });
}
function hearAll(device, tab) {
  const events = tab.pending;
  tab.pending = [];
  if (events.length) deliver(device, tab, events);
  drawn(device, tab);
}
// A person comes back to a tab left in the back-forward cache: shown again, it
// reads the storage, as it heard nothing meanwhile.
function comeBack(device, tab) {
  if (!tab.frozen) return;
  tab.frozen = false;
  act(device, tab, function (m, KalkTab) { KalkTab.takeStorageAgain(m); });
  drawn(device, tab);
}

// A key or a press on the sheet the player saw: noted where the tab took it;
// refused only with the focus out of the fields and a word why.
function changeAndNote(device, tab, id, part, value, change) {
  if (act(device, tab, change)) {
    noteEdit(device, tab, id, part, value);
    return;
  }
  fail(tab.machine.view.focusOut && /usunięto w innym oknie/.test(tab.machine.said.text), 'a key refused without a word');
  fail(tab.machine.shown !== id, 'a key refused into the sheet shown');
}
function typeAndNote(device, tab, part, value) {
  const id = tab.fields.id;
  typed(device, tab, part, value);
  changeAndNote(device, tab, id, part, value, function (m, KalkTab) { return KalkTab.typeInto(m, id, part, value); });
}
function resultsOf(fields) { return [String(fields.join('').length), fields[0]]; }
// A press: the results of the texts in the fields, kept with the sheet they are
// of; where another tab changed those texts just before, the page presses again
// on the texts it draws then.
function press(device, tab) {
  const id = tab.fields.id;
  const texts = tab.fields.sheet.fields.slice();
  const results = resultsOf(texts);
  tab.fields.sheet.results = results;
  if (act(device, tab, function (m, KalkTab) { return KalkTab.keepResults(m, id, results, texts); })) {
    const kept = device.modules.KalkTab.sheetTexts(tab.machine, id);
    fail(kept.fields.join('\n') === texts.join('\n'), 'the results of other texts kept with the sheet');
    noteEdit(device, tab, id, 'results', results);
    return;
  }
  const view = drawn(device, tab);
  if (tab.machine.shown === id) {
    fail(view.fields, 'a press refused with the same texts drawn');
    press(device, tab);
  } else {
    fail(view.focusOut && /usunięto w innym oknie/.test(tab.machine.said.text), 'a press refused without a word');
  }
}

// The steps, each in one of the open tabs (by its number, wrapped). Where the
// player clicks anything but a field, the focus is out of the fields.
const FOCUS_STAYS = ['type', 'typeWithoutLooking', 'typeInTheSameMoment', 'press', 'deliver', 'clock', 'quota',
  'olderReleaseWrites', 'release120Writes', 'release120Removes', 'otherAppRemoves', 'otherAppClears'];
function step(name, run) {
  return function (args) {
    return {
      check: function () { return true; },
      run: function (model, device) {
        trace(name + ' ' + JSON.stringify(args));
        device.now += args.later === undefined ? 1000 : args.later;
        device.order++;
        const open = device.tabs;
        const tab = open[args.tab % open.length];
        if (name !== 'deliver' && name !== 'freeze') comeBack(device, tab);
        if (name === 'type' || name === 'typeInTheSameMoment') tab.focusOut = false;
        run(device, tab, args);
        if (device.tabs.indexOf(tab) >= 0 && !tab.frozen) {
          noteNewSheets(device, tab);
          const view = drawn(device, tab);
          if (view.focusOut || FOCUS_STAYS.indexOf(name) < 0) tab.focusOut = true;
        }
        device.tabs.forEach(function (other) { checkDrawn(device, other, name); });
      },
      toString: function () { return name + JSON.stringify(args); },
    };
  };
}
const TEXTS = ['1', '2', '7', 'x', 'ą', '😀', ' ', ''];
// A few parts, so that tabs often change the same one: the level, a value, the name.
const FIELD = fc.constantFrom(0, 0, 5);
const PART = fc.constantFrom(0, 5, 'name');
// Most steps a second on; some in the same millisecond as the one before, or one later.
const LATER = fc.constantFrom(1000, 1000, 1000, 0, 1);
const commands = [
  fc.record({ tab: fc.nat(3), later: LATER, part: PART,
    text: fc.constantFrom.apply(fc, TEXTS) }).map(step('type', function (device, tab, args) {
    // The player clicks the field and types: the key lands in the sheet shown.
    const sheet = tab.fields.sheet;
    typeAndNote(device, tab, args.part, (valueOf(sheet, args.part) + args.text).slice(-3));
  })),
  fc.record({ tab: fc.nat(3), later: LATER, keys: fc.constantFrom('1', '5') }).map(step('typeWithoutLooking',
    function (device, tab, args) {
      // A key while the focus is where the page left it: in a field of the sheet shown, or out of them.
      if (tab.focusOut) return;
      typeAndNote(device, tab, 0, (tab.fields.sheet.fields[0] + args.keys).slice(-3));
    })),
  fc.record({ tab: fc.nat(3), part: FIELD }).map(step('typeInTheSameMoment',
    function (device, tab, args) {
      // Two tabs write one sheet in the same moment: this tab reads the sheet as it was
      // before the other's last write, and writes over it; the other hears at once.
      const key = PREFIX + tab.machine.shown;
      const other = device.lastWriter.get(key);
      if (!other || other === tab || device.tabs.indexOf(other) < 0 || other.frozen || !device.before.get(key)) return;
      device.stale = { tab: tab, key: key, item: device.before.get(key) };
      typeAndNote(device, tab, args.part, (tab.fields.sheet.fields[args.part] + '9').slice(-3));
      device.stale = null;
      const heard = other.pending.filter(function (event) { return event.key === key; });
      other.pending = other.pending.filter(function (event) { return event.key !== key; });
      deliver(device, other, heard);
      drawn(device, other);
    })),
  fc.record({ tab: fc.nat(3), later: LATER }).map(step('press', press)),
  fc.record({ tab: fc.nat(3), which: fc.nat(20) }).map(step('choose', function (device, tab, args) {
    const ids = tab.list;
    act(device, tab, function (m, KalkTab) { KalkTab.chooseSheet(m, ids[args.which % ids.length]); });
  })),
  fc.record({ tab: fc.nat(3) }).map(step('add', function (device, tab) {
    act(device, tab, function (m, KalkTab) { KalkTab.addNewSheet(m); });
  })),
  fc.record({ tab: fc.nat(3) }).map(step('remove', function (device, tab) {
    const id = tab.machine.shown;
    act(device, tab, function (m, KalkTab) { KalkTab.removeShownSheet(m); });
    noteEdit(device, tab, id, 'gone', true);
  })),
  fc.record({ tab: fc.nat(3) }).map(step('undo', undoAndNote)),
  fc.record({ tab: fc.nat(3), level: fc.constantFrom('3', '20', '1'), name: fc.constantFrom('', 'Zbój', 'Ała\n') })
    .map(step('openLink', function (device, tab, args) {
      // A link opened in the tab: a new history entry, as a fragment's navigation makes.
      const KalkLink = device.modules.KalkLink;
      const fragment = KalkLink.sheetFragment([args.level].concat(STARTING.fields.slice(1)), args.name);
      tab.entries = tab.entries.slice(0, tab.at + 1).concat([{ entry: null, fragment: fragment }]);
      tab.at++;
      const wantsPress = act(device, tab, function (m, KalkTab) {
        return KalkTab.followAddress(m, null, KalkLink.sheetOf(fragment), false);
      });
      noteNewSheets(device, tab);
      drawn(device, tab);
      if (wantsPress) press(device, tab);
    })),
  fc.record({ tab: fc.nat(3), forward: fc.boolean() }).map(step('backOrForward', function (device, tab, args) {
    const to = tab.at + (args.forward ? 1 : -1);
    if (to < 0 || to >= tab.entries.length) return;
    tab.at = to;
    const here = tab.entries[to];
    const link = here.fragment ? device.modules.KalkLink.sheetOf(here.fragment) : null;
    act(device, tab, function (m, KalkTab) { KalkTab.followAddress(m, structuredClone(here.entry), link, false); });
  })),
  fc.record({ tab: fc.nat(3), levels: fc.array(fc.constantFrom('3', '9', '1\r\n2'), { maxLength: 3 }) })
    .map(step('openBackup', function (device, tab, args) {
      const text = JSON.stringify({ format: 'kalkulator-treningu-karty', version: 1, sheets: args.levels.map(function (level) {
        return { name: 'Plik', fields: [level].concat(STARTING.fields.slice(1)), results: ['', ''] };
      }) });
      act(device, tab, function (m, KalkTab) { KalkTab.openBackup(m, text); });
    })),
  fc.record({ tab: fc.nat(3), count: fc.integer({ min: 1, max: 3 }) }).map(step('deliver',
    function (device, tab, args) {
      // In the order they were written, as a browser queues them.
      if (tab.frozen || !tab.pending.length) return;
      deliver(device, tab, tab.pending.splice(0, args.count));
    })),
  // Events come within milliseconds: a tab has heard them all before a person
  // reloads it, closes it or leaves it for another page.
  fc.record({ tab: fc.nat(3) }).map(step('reload', function (device, tab) {
    hearAll(device, tab);
    visit(device, tab);
  })),
  fc.record({ tab: fc.nat(3) }).map(step('close', closeTab)),
  fc.record({ tab: fc.nat(3), which: fc.nat(3) }).map(step('reopen', function (device, tab, args) {
    if (!device.closed.length) return;
    const again = device.closed.splice(args.which % device.closed.length, 1)[0];
    device.tabs.push(again);
    visit(device, again);
  })),
  fc.record({ tab: fc.nat(3) }).map(step('freeze', function (device, tab) {
    // The player goes to another page in this tab; the browser keeps it in its
    // back-forward cache, where it hears no storage event.
    hearAll(device, tab);
    tab.frozen = true;
  })),
  fc.record({ tab: fc.nat(3), back: fc.constantFrom(1, 1500, 60000) }).map(step('clock', function (device, tab, args) {
    // The device's clock corrected: every tab's clock steps back with it.
    device.now -= args.back;
    device.clocksAgree = false;
  })),
  fc.record({ tab: fc.nat(3), room: fc.constantFrom(Infinity, Infinity, 0, 300, 900, 2500) }).map(step('quota',
    function (device, tab, args) {
      // The storage takes only so much more than it holds now (or nothing, or all).
      let used = 0;
      device.items.forEach(function (item, key) { used += key.length + item.value.length; });
      device.quota = used + args.room;
    })),
  fc.record({ tab: fc.nat(3), level: fc.constantFrom('22', '23'), field: fc.integer({ min: 1, max: 9 }) })
    .map(step('olderReleaseWrites', function (device, tab, args) {
      // Release 1.1.0, open in another tab, writes its whole sheet.
      const fields = STARTING.fields.slice();
      fields[0] = args.level;
      fields[args.field] = '4';
      device.writer = null;
      try {
        device.storage.setItem(OLD_KEY, JSON.stringify({ fields: fields, results: ['', ''] }));
        device.oldWrites.push({ fields: fields, at: device.order });
      } catch (full) {
        // Its own write refused: nothing was written.
      }
    })),
  fc.record({ tab: fc.nat(3), which: fc.nat(20), field: FIELD, text: fc.constantFrom('5', '66') })
    .map(step('release120Writes', function (device, tab, args) {
      olderWrites(device, tab, sheetKeys(device)[args.which % Math.max(1, sheetKeys(device).length)], args.field, args.text);
    })),
  fc.record({ tab: fc.nat(3), which: fc.nat(20) }).map(step('release120Removes', function (device, tab, args) {
    olderRemoves(device, tab, sheetKeys(device)[args.which % Math.max(1, sheetKeys(device).length)]);
  })),
  fc.record({ tab: fc.nat(3), which: fc.nat(20) }).map(step('otherAppRemoves', function (device, tab, args) {
    // Another app on the origin deletes a key of ours that it does not know.
    const keys = Array.from(device.items.keys()).filter(function (key) { return sheetOfKey(key) === null; });
    if (keys.length) device.storage.removeItem(keys[args.which % keys.length]);
  })),
  fc.record({ tab: fc.nat(3) }).map(step('otherAppClears', function (device) {
    device.storage.clear();
  })),
  // Troubles that take several steps to meet, in one step, between two tabs.
  fc.record({ tab: fc.nat(3), other: fc.nat(3), part: PART, text: fc.constantFrom.apply(fc, TEXTS) })
    .map(step('refusedThenKeptElsewhere', function (device, tab, args) {
      // The storage refuses this tab's key; room comes back, and the other tab types in the same part.
      const other = otherTab(device, tab, args.other);
      if (!other || !sameSheetShown(device, tab, other)) return;
      device.quota = 0;
      typeAndNote(device, tab, args.part, (valueOf(tab.fields.sheet, args.part) + args.text).slice(-3));
      device.quota = Infinity;
      inTab(device, other, function () {
        typeAndNote(device, other, args.part, (valueOf(other.fields.sheet, args.part) + '2').slice(-3));
      });
    })),
  fc.record({ tab: fc.nat(3), other: fc.nat(3), part: PART }).map(step('removedWhileWaiting', function (device, tab, args) {
    // The other tab's key waits for room; meanwhile this tab changes the sheet and removes it.
    const other = otherTab(device, tab, args.other);
    if (!other || !sameSheetShown(device, tab, other)) return;
    device.quota = 0;
    inTab(device, other, function () { typeAndNote(device, other, 5, (other.fields.sheet.fields[5] + '4').slice(-3)); });
    device.quota = Infinity;
    typeAndNote(device, tab, args.part, (valueOf(tab.fields.sheet, args.part) + '8').slice(-3));
    const id = tab.machine.shown;
    act(device, tab, function (m, KalkTab) { KalkTab.removeShownSheet(m); });
    noteEdit(device, tab, id, 'gone', true);
    // This tab is closed, and the other types again before the removal's event comes.
    closeTab(device, tab);
    inTab(device, other, function () { typeAndNote(device, other, 5, (other.fields.sheet.fields[5] + '1').slice(-3)); });
  })),
  fc.record({ tab: fc.nat(3), other: fc.nat(3), part: PART }).map(step('removedElsewhereThenUndo', function (device, tab, args) {
    // This tab changes the sheet and removes it; the other, which shows it, types and undoes.
    const other = otherTab(device, tab, args.other);
    if (!other || !sameSheetShown(device, tab, other)) return;
    typeAndNote(device, tab, args.part, (valueOf(tab.fields.sheet, args.part) + '7').slice(-3));
    const id = tab.machine.shown;
    act(device, tab, function (m, KalkTab) { KalkTab.removeShownSheet(m); });
    noteEdit(device, tab, id, 'gone', true);
    inTab(device, other, function () {
      typeAndNote(device, other, 0, (other.fields.sheet.fields[0] + '3').slice(-3));
      undoAndNote(device, other);
    });
  })),
  fc.record({ tab: fc.nat(3), field: FIELD }).map(step('olderRemovesThenRewritten', function (device, tab, args) {
    // A tab of release 1.2.0 removes the sheet shown here; this tab, not told yet,
    // types in it; then the older tab, hearing of it, edits it.
    const key = PREFIX + tab.machine.shown;
    if (!device.items.has(key)) return;
    olderRemoves(device, tab, key);
    typeAndNote(device, tab, 0, (tab.fields.sheet.fields[0] + '6').slice(-3));
    olderWrites(device, tab, key, args.field, '5');
  })),
  fc.record({ tab: fc.nat(3), field: FIELD }).map(step('olderRemovesAfterUndo', function (device, tab, args) {
    // This tab removes the sheet it shows and brings it back; a tab of release
    // 1.2.0 removes it, this tab, not told yet, types in it, and the older tab,
    // hearing of it, edits it.
    const id = tab.machine.shown;
    act(device, tab, function (m, KalkTab) { KalkTab.removeShownSheet(m); });
    noteEdit(device, tab, id, 'gone', true);
    undoAndNote(device, tab);
    const key = PREFIX + id;
    if (tab.machine.shown !== id || !device.items.has(key)) return;
    olderRemoves(device, tab, key);
    typeAndNote(device, tab, 0, (tab.fields.sheet.fields[0] + '6').slice(-3));
    olderWrites(device, tab, key, args.field, '5');
  })),
  fc.record({ tab: fc.nat(3), field: FIELD }).map(step('clearedWhileAway', function (device, tab, args) {
    // Every tab is in the back-forward cache when another app clears the
    // storage; this one is shown again, and typed in.
    device.tabs.forEach(function (other) {
      hearAll(device, other);
      other.frozen = true;
    });
    device.storage.clear();
    comeBack(device, tab);
    typeAndNote(device, tab, args.field, (tab.fields.sheet.fields[args.field] + '3').slice(-3));
  })),
  fc.record({ tab: fc.nat(3) }).map(step('olderRemovesThenUndone', function (device, tab) {
    // A tab of release 1.2.0 removes the sheet shown here; this tab hears of it
    // and brings it back, before the other tabs hear of either.
    const key = PREFIX + tab.machine.shown;
    if (!device.items.has(key)) return;
    olderRemoves(device, tab, key);
    hearAll(device, tab);
    undoAndNote(device, tab);
  })),
];
// Closed, to be reopened from its history entry (the browser's session, Ctrl+Shift+T).
function closeTab(device, tab) {
  if (device.tabs.length < 2) return;
  hearAll(device, tab);
  device.tabs.splice(device.tabs.indexOf(tab), 1);
  device.closed.push(tab);
}
function undoAndNote(device, tab) {
  const KalkTab = device.modules.KalkTab;
  if (!KalkTab.canUndo(tab.machine)) return;
  const id = tab.machine.removed[tab.machine.removed.length - 1];
  const was = KalkTab.listed(tab.machine).indexOf(id) >= 0;
  act(device, tab, function (m) { KalkTab.undoRemoval(m); });
  // Brought back, unless another tab's change came with the removal, without its text.
  if (!was && KalkTab.listed(tab.machine).indexOf(id) >= 0) noteEdit(device, tab, id, 'gone', false);
  if (!was && tab.machine.shown !== id) fail(/nie da się przywrócić/.test(tab.machine.said.text), 'an undo refused without a word');
}
function otherTab(device, tab, which) {
  const others = device.tabs.filter(function (other) { return other !== tab; });
  return others.length ? others[which % others.length] : null;
}
// Both tabs show the same sheet, the other tab choosing it where it lists it.
function sameSheetShown(device, tab, other) {
  const id = tab.machine.shown;
  return inTab(device, other, function () {
    if (other.machine.shown !== id && device.modules.KalkTab.listed(other.machine).indexOf(id) >= 0) {
      act(device, other, function (m, KalkTab) { KalkTab.chooseSheet(m, id); });
    }
    return other.machine.shown === id;
  });
}
// A part of a step in another tab: shown again if it was away, and drawn after.
function inTab(device, tab, work) {
  comeBack(device, tab);
  const answer = work();
  noteNewSheets(device, tab);
  if (drawn(device, tab).focusOut) tab.focusOut = true;
  return answer;
}
// A tab of release 1.2.0 edits a sheet it lists: it reads the sheet, stamps its
// edit later than everything it has read and written (its clock, or one past the
// latest), and writes it back without the removal's part.
function olderWrites(device, tab, key, field, text) {
  const older = olderTab(device, tab);
  if (!key || !device.items.has(key)) return;
  // It writes the sheet as it reads it, with one field changed: what it knew
  // of that sheet beyond what it reads is gone from what it writes.
  const id = sheetOfKey(key);
  older.knows.forEach(function (e) { if (device.edits[e].sheet === id) older.knows.delete(e); });
  device.writer = older;
  const sheet = JSON.parse(device.storage.getItem(key));
  device.writer = null;
  if (sheet.gone && sheet.gone[0] || typeof sheet.fields[field][0] !== 'string') return;
  [sheet.name, sheet.results].concat(sheet.fields).forEach(function (part) { older.last = Math.max(older.last, part[1]); });
  older.last = Math.max(clockOf(device, older)(), older.last + 1);
  sheet.fields[field] = [text, older.last, older.name];
  delete sheet.gone;
  delete sheet.late;
  device.writer = older;
  try {
    device.storage.setItem(key, JSON.stringify(sheet));
    noteEdit(device, older, sheet.id, field, text);
  } catch (full) {
    // Refused: that tab kept nothing.
  } finally {
    device.writer = null;
  }
}
// A tab of release 1.2.0 removes a listed sheet: it deletes the sheet's key.
function olderRemoves(device, tab, key) {
  const older = olderTab(device, tab);
  if (!key || !device.items.has(key)) return;
  device.writer = older;
  const sheet = JSON.parse(device.storage.getItem(key));
  device.writer = null;
  if (sheet.gone && sheet.gone[0]) return;
  // It held the sheet it removed, and counts the removal after it.
  [sheet.name, sheet.results].concat(sheet.fields).forEach(function (part) { older.last = Math.max(older.last, part[1] + 1); });
  noteEdit(device, older, sheet.id, 'gone', true);
  device.edits[device.edits.length - 1].byOlder = true;
  device.storage.removeItem(key);
}
// The steps that make the storage's troubles (room, events, other writers) come
// more often, so that they meet each other in the histories.
const WEIGHTED = commands.concat([0, 0, 6, 11, 11, 17, 17, 20, 22].map(function (i) { return commands[i]; }));
// A tab of release 1.2.0 beside each tab of this one, with the same clock.
function olderTab(device, tab) {
  if (!tab.older) tab.older = { name: 'v120-' + tab.name, offset: tab.offset, knows: new Set(), last: 0 };
  return tab.older;
}
function sheetKeys(device) {
  return Array.from(device.items.keys()).filter(function (key) { return sheetOfKey(key) !== null; }).sort();
}

// Room again; every closed tab reopened and every frozen one shown again;
// everything delivered; every tab reloaded (as closing and opening it again) and
// everything delivered again; a fresh tab opened last.
function settleAll(device) {
  const KalkTab = device.modules.KalkTab;
  device.quota = Infinity;
  device.now += 1000;
  const deliverAll = function () {
    let busy = true;
    for (let round = 0; busy; round++) {
      fail(round < 100, 'the tabs write back and forth without end');
      busy = false;
      device.tabs.forEach(function (tab) {
        if (!tab.pending.length) return;
        busy = true;
        const events = tab.pending;
        tab.pending = [];
        deliver(device, tab, events);
        drawn(device, tab);
      });
    }
  };
  device.closed.splice(0).forEach(function (tab) {
    device.tabs.push(tab);
    visit(device, tab);
  });
  device.tabs.forEach(function (tab) { comeBack(device, tab); });
  deliverAll();
  // Every tab that keeps everything holds what the storage holds, before any
  // reload (but the older release's sheet, whose key a new tab may take again
  // where its note of what was taken went).
  const stored = newTab(device, 'stored', 0);
  device.tabs.push(stored);
  visit(device, stored);
  deliverAll();
  const ours = function (tab) {
    return JSON.stringify(contents(device, tab).filter(function (entry) { return entry[0] !== OLD_SHEET; }));
  };
  device.tabs.forEach(function (tab) {
    if (KalkTab.keepsSheets(tab.machine)) fail(ours(tab) === ours(stored), tab.name + ' holds other sheets than the storage: ' + ours(tab) + ', not ' + ours(stored));
  });
  device.tabs.forEach(function (tab) {
    device.now += 1000;
    visit(device, tab);
    deliverAll();
  });
  const fresh = newTab(device, 'fresh', 0);
  visit(device, fresh);
  sheetKeys(device).forEach(function (key) {
    fail(sheetOfKey(key) in fresh.machine.store.sheets, key + ' holds what no tab can read: ' + device.items.get(key).value);
  });
  device.tabs.forEach(function (tab) {
    fail(JSON.stringify(contents(device, tab)) === JSON.stringify(contents(device, fresh)),
      tab.name + ' and the storage disagree');
    fail(KalkTab.keepsSheets(tab.machine), tab.name + ' keeps nothing with room for all');
  });
  return fresh;
}
function contents(device, tab) {
  const KalkTab = device.modules.KalkTab;
  return KalkTab.listed(tab.machine).map(function (id) { return [id, KalkTab.sheetTexts(tab.machine, id)]; });
}

// Of a list of edits, those no other in the list came after.
function latestOf(device, list) {
  return list.filter(function (e) {
    return !list.some(function (other) { return device.edits[other].past.has(e); });
  });
}
function checkNothingLost(device, fresh) {
  const KalkTab = device.modules.KalkTab;
  const bySheet = new Map();
  device.edits.forEach(function (edit, e) {
    if (!bySheet.has(edit.sheet)) bySheet.set(edit.sheet, []);
    bySheet.get(edit.sheet).push(e);
  });
  const listed = KalkTab.listed(fresh.machine);
  // Where a key was taken away (another app's clear, an older release's
  // removal), that may have taken what told two changes apart, so that one
  // written after never met the other: their stamps order them, which follow the
  // clocks only where these agree. A waiting change's own removal made again
  // (its tab lacked a text) is such a change too.
  const blind = device.takenAway && !device.clocksAgree;
  const oldWroteSince = device.oldWrites.some(function (write) { return write.at > 0; });
  bySheet.forEach(function (edits, id) {
    // The older release's writes carry no time and no knowledge: a tab takes each
    // as its own edits when it hears of it, checked below.
    if (id === OLD_SHEET && device.oldWrites.length) return;
    const latest = latestOf(device, edits);
    const removals = latest.filter(function (e) { return device.edits[e].part === 'gone' && device.edits[e].value; });
    const isListed = listed.indexOf(id) >= 0;
    // Release 1.2.0 removed a sheet by deleting its key, with no time: a tab
    // that wrote the sheet meanwhile, or wrote back what a clear took, writes it
    // again, and cannot always tell. Such a removal may be undone (nothing is lost).
    const byOlder = removals.some(function (e) { return device.edits[e].byOlder; });
    if (removals.length === latest.length && !byOlder) fail(!isListed, id + ': listed, though its latest change removed it');
    if (removals.length === 0 && !blind) fail(isListed, id + ': not listed, though no latest change removed it');
    if (!isListed) return;
    const sheet = KalkTab.sheetTexts(fresh.machine, id);
    TEXT_PARTS.forEach(function (part) {
      const ofPart = edits.filter(function (e) { return device.edits[e].part === part; });
      // Of two such edits, one refused for want of room and one kept later that
      // never saw it, the kept one holds: its player was told nothing, the other
      // that the edit is not kept (where no key was taken away: above).
      const latest = latestOf(device, ofPart);
      const values = latest.filter(function (e) {
        const edit = device.edits[e];
        return edit.kept || blind || !latest.some(function (k) { return device.edits[k].kept && device.edits[k].at > edit.at; });
      }).map(function (e) { return JSON.stringify(device.edits[e].value); });
      fail(values.indexOf(JSON.stringify(valueOf(sheet, part))) >= 0, id + ' ' + part + ': holds ' +
        JSON.stringify(valueOf(sheet, part)) + ', not its latest edit (' + values.join(' or ') + ')');
    });
  });
  // The older release's last write holds in each field no tab edited since, where
  // no write of it before held that text (it writes its whole sheet, and a tab takes
  // what changed since the last write it took). Where its sheet's key was taken
  // away meanwhile, a tab that takes the write may know nothing of that sheet's
  // stamps: its edits then come after nothing. So may two tabs that each take a
  // write before hearing of the other's: their clocks order them, as checked
  // where the clocks agree and never step back.
  if (oldWroteSince && !device.oldSheetLost && device.clocksAgree && listed.indexOf(OLD_SHEET) >= 0) {
    const writes = device.oldWrites;
    const last = writes[writes.length - 1];
    const sheet = KalkTab.sheetTexts(fresh.machine, OLD_SHEET);
    if (last.fields) last.fields.forEach(function (text, i) {
      const edited = device.edits.some(function (e) { return e.sheet === OLD_SHEET && e.part === i && e.at >= last.at; });
      const first = writes.slice(0, -1).every(function (write) { return !write.fields || write.fields[i] !== text; });
      if (!edited && first) fail(sheet.fields[i] === text, 'the older release\'s write lost: field ' + i + ' holds ' + JSON.stringify(sheet.fields[i]) + ', not ' + JSON.stringify(text));
    });
  }
}

// Runs `runs` random histories on the modules in `webDir`; fast-check's details.
function runWorld(webDir, options) {
  const modules = loadModules(webDir);
  const world = fc.record({
    offsets: fc.array(fc.constantFrom(0, 1, -1, 1500, -1500, 60000, -60000), { minLength: 2, maxLength: 3 }),
    upgrade: fc.boolean(),
    history: fc.commands(WEIGHTED, { maxCommands: 40, replayPath: options.replay }),
  });
  const property = fc.property(world, function (w) {
    const device = newDevice(modules);
    device.clocksAgree = w.offsets.every(function (offset) { return offset === w.offsets[0]; });
    if (w.upgrade) {
      const old = JSON.stringify({ fields: ['5'].concat(STARTING.fields.slice(1)), results: ['', ''] });
      device.items.set(OLD_KEY, { value: old, carries: new Set() });
      device.oldWrites.push({ fields: ['5'].concat(STARTING.fields.slice(1)), at: 0 });
    }
    w.offsets.forEach(function (offset, i) {
      const tab = newTab(device, 'tab' + i, offset);
      device.tabs.push(tab);
      device.now += 1000;
      visit(device, tab);
    });
    traced = [];
    try {
      fc.modelRun(function () { return { model: {}, real: device }; }, w.history);
      checkNothingLost(device, settleAll(device));
    } catch (failed) {
      if (traced.length) console.log(traced.join('\n') + '\n' + failed.message);
      throw failed;
    }
  });
  return fc.check(property, { seed: options.seed, numRuns: options.runs, path: options.path });
}

module.exports = { runWorld: runWorld };
