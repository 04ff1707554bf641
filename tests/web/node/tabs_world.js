// A device as harsh as browsers are, for the page itself (page.js over a DOM,
// jsdom's) in two to four tabs: fast-check's random histories of what players
// do, as a person does it (keys that leave a text in a field, with its input
// event; clicks on OBLICZ and the buttons; a sheet chosen in the list; links and
// backup files opened; back and forward; reloading, closing a tab and reopening
// it from its history entry, leaving it in the back-forward cache) in a world where
// - each tab's clock is off by its own amount, ties to the millisecond, and the
//   device's clock steps back;
// - the storage delivers each write to the other tabs late, in bursts (none
//   at all to a tab that is closed or frozen), a key may come between a write's
//   event and the quiet moment in which the page takes it, two tabs write one key
//   in the same moment, and its quota is a size, so that a batch of writes fails
//   in its middle;
// - the module (the calculator's core) arrives late, between any two steps;
// - another app on the origin removes a key or clears everything, or writes a
//   record whose times are at or past the clock's last day; tabs of releases
//   1.1.0 (its one key, written onto its sheet removed here too) and 1.2.0 (sheets
//   with no removal's part, removed by deleting their key) write beside this one,
//   and tabs of 1.2.0 and 1.3.0 are reloaded from their history entries.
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
// - after every step, in every tab, the fields show the shown sheet's texts as
//   the tab holds them, and the list is the list (a field never shows a text its
//   sheet does not hold, and a key typed is never lost); a key refused says why
//   and leaves the focus out of the fields; the shown sheet never changes under
//   the player's hands with the focus in its fields; the page reports no error;
// - at the end (room again, every tab reopened and shown again, everything
//   delivered): every tab that keeps everything holds what the storage holds,
//   and every stored sheet can be read; then, every tab reloaded: the tabs and
//   the storage hold the same; each part holds an edit that no later edit of
//   that part replaced (of two such, a kept one over one refused before it); a
//   sheet whose every latest change is its removal is not listed, and one whose
//   latest changes hold no removal is. Where a key was taken away and the
//   clocks disagree, the last two give way to the stamps (checkNothingLost says why).
import fs from 'fs';
import path from 'path';
import { pathToFileURL } from 'url';
import fc from 'fast-check';
import { JSDOM, VirtualConsole } from 'jsdom';

const STARTING = { name: '', fields: ['1', '0', '0', '0', '0', '0', '0', '0', '0', '0'], results: ['', ''] };
const PREFIX = 'kalkulator-treningu-karta-';
const OLD_KEY = 'kalkulator-treningu';
const OLD_SHEET = 'dawna';
const TEXT_PARTS = ['name', 'results', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9];
const FIELD_IDS = ['level', 'a0', 'a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8'];
const ADDRESS = 'https://gracze.example.pl/kalkulator/';
// The clock's last day: a time at it or past it is no time.
const LAST_DAY = 8.64e15;
// The key another app writes such a record under, which no tab reads.
const HOSTILE = 'obca';
// KALK_SIM_TRACE=1 prints the steps and every write of each history that fails.
let traced = [];
const trace = process.env.KALK_SIM_TRACE ? function (line) { traced.push(line.slice(0, Number(process.env.KALK_SIM_TRACE) > 1 ? 100000 : 240)); } : function () {};

// The web modules from `webDir` (the page's own, or a changed copy): the page and the store it reads through.
async function loadModules(webDir) {
  const load = function (file) { return import(pathToFileURL(path.join(webDir, file)).href); };
  const body = fs.readFileSync(path.join(webDir, 'page.html'), 'utf8').match(/<body>([\s\S]*)<\/body>/)[1];
  return { page: await load('page.js'), sheetTab: await load('sheet_tab.js'), sheetStore: await load('sheet_store.js'),
    linkCodec: await load('link_codec.js'),
    // Without the blanks between tags, which the page never reads: half the nodes to copy at each visit.
    body: body.replace('@SITE_FOOTER@', '').replace(/>\s+</g, '><') };
}

// One window of jsdom for each of the tabs' names, made once and used by each of
// their visits (a visit puts the page's body in afresh and starts the page on it):
// a window is slow to make, and a history's tabs come and go by the thousand.
const windows = new Map();
let pageErrors = [];
function windowOf(name) {
  if (!windows.has(name)) {
    const console = new VirtualConsole();
    console.on('jsdomError', function (error) { pageErrors.push(error); });
    windows.set(name, new JSDOM('<!DOCTYPE html><html lang="pl"><body></body></html>', { url: ADDRESS, virtualConsole: console }));
  }
  return windows.get(name).window;
}
// The page's body, parsed once a window and copied for each visit.
const bodies = new WeakMap();
function bodyOf(window, html) {
  if (!bodies.has(window) || bodies.get(window).html !== html) {
    const template = window.document.createElement('body');
    template.innerHTML = html;
    bodies.set(window, { html: html, template: template });
  }
  return bodies.get(window).template.cloneNode(true);
}
// What the page takes from its window, events of the window's own from this visit only.
function pageWindow(window, target) {
  return { document: window.document, location: window.location, history: window.history, navigator: {},
    Option: window.Option, URL: window.URL, Blob: window.Blob, TextDecoder: TextDecoder,
    addEventListener: target.addEventListener.bind(target) };
}

function sheetOfKey(key) {
  return key !== null && key.slice(0, PREFIX.length) === PREFIX ? key.slice(PREFIX.length) : null;
}

function newDevice(modules) {
  // `now` is the device's clock, which may step back; `steady` a page's monotonic one;
  // `order` counts the steps as they really come.
  const device = { modules: modules, items: new Map(), quota: Infinity, now: 1000000, steady: 0, order: 0, tabs: [],
    closed: [], writer: null, edits: [], oldWrites: [], stale: null, before: new Map(), lastWriter: new Map(),
    known: new Set() };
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
  const kept = !tab.machine || device.modules.sheetStore.keepsSheets(tab.machine.store);
  device.edits.push({ sheet: sheet, part: part, value: value, past: new Set(tab.knows), at: device.order, kept: kept });
  tab.knows.add(e);
}

function newTab(device, name, offset) {
  return { name: name, offset: offset, visits: 0, pending: [], knows: new Set(), entries: [{ entry: null, fragment: '' }],
    at: 0, frozen: false, machine: null, window: null, timers: [], moduleReady: null };
}
function clockOf(device, tab) {
  return function () { return Math.max(0, device.now + tab.offset); };
}
// Work in a tab: what it reads and writes meanwhile is its own.
function act(device, tab, work) {
  device.writer = tab;
  try {
    return work();
  } finally {
    device.writer = null;
  }
}
function byId(tab, id) {
  return tab.window.document.getElementById(id);
}
function fieldOf(tab, part) {
  return byId(tab, part === 'name' ? 'sheet-name' : FIELD_IDS[part]);
}
// The tab's own hold of its sheets, which the page draws.
function shownOf(tab) {
  return tab.machine.shown;
}
function heldOf(device, tab, id) {
  return device.modules.sheetStore.plainSheet(tab.machine.store, id);
}
function listedIn(device, tab) {
  return device.modules.sheetStore.listSheets(tab.machine.store);
}
function resultsOf(fields) { return [String(fields.join('').length), fields[0]]; }

// A tab's visit: the page as a load starts it from the tab's history entry and
// address (none for a new tab); the module comes at once, unless it is slow in
// this world, where it comes at a step of its own.
function visit(device, tab) {
  const here = beginVisit(tab);
  tab.touched = true;
  tab.timers = [];
  tab.moduleReady = null;
  const window = windowOf(tab.name);
  tab.window = window;
  window.history.replaceState(here.entry === null ? null : structuredClone(here.entry), '', ADDRESS + here.fragment);
  window.document.body.replaceWith(bodyOf(window, device.modules.body));
  const target = new window.EventTarget();
  tab.target = target;
  act(device, tab, function () {
    tab.machine = device.modules.page.startPage(pageWindow(window, target), {
      storage: device.storage, mark: tab.name + '.' + tab.visits, clock: clockOf(device, tab),
      now: function () { return device.steady; },
      later: function (work) { tab.timers.push(work); },
      whenCoreReady: function (ready) { tab.moduleReady = ready; },
    });
  });
  if (!device.slowModule) moduleArrives(device, tab);
  noteNewSheets(device, tab);
  readAddress(tab);
}
// What every visit of a tab begins with: nothing heard yet, shown; its history entry.
function beginVisit(tab) {
  tab.visits++;
  trace(' visit ' + tab.name);
  tab.pending = [];
  tab.frozen = false;
  return tab.entries[tab.at];
}
// The tab's sheets as a load starts them, without the page: the checks' own
// tabs at the end, which read what the storage and the history entries hold.
function visitWithoutPage(device, tab) {
  const here = beginVisit(tab);
  tab.window = null;
  const sheetTab = device.modules.sheetTab;
  act(device, tab, function () {
    tab.machine = sheetTab.openTab({ storage: device.storage, mark: tab.name + '.' + tab.visits, clock: clockOf(device, tab),
      starting: STARTING });
    sheetTab.update(tab.machine, { type: 'loaded', entry: here.entry === null ? null : structuredClone(here.entry),
      hash: here.fragment });
    sheetTab.update(tab.machine, { type: 'coreArrived', resultsOf: resultsOf });
  });
  noteNewSheets(device, tab);
}
// The module arrives: a press that waited, and the sheets links added, get their results.
function moduleArrives(device, tab) {
  const ready = tab.moduleReady;
  if (!ready) return;
  tab.moduleReady = null;
  withResultsNoted(device, tab, function () {
    ready({ resultsOf: resultsOf, hintOf: function (name, text) { return name + ': ' + text; } });
  });
}
// The address and the history entry as the page left them.
function readAddress(tab) {
  const state = tab.window.history.state;
  tab.entries[tab.at] = { entry: state === null ? null : structuredClone(state), fragment: tab.window.location.hash };
}
// Results this tab's page kept during `work` (a press, the module's arrival, a link
// opened), noted as its edits.
function withResultsNoted(device, tab, work) {
  const before = new Map(listedIn(device, tab).map(function (id) { return [id, JSON.stringify(heldOf(device, tab, id).results)]; }));
  act(device, tab, work);
  listedIn(device, tab).forEach(function (id) {
    const stamp = tab.machine.store.sheets[id].results;
    if (!before.has(id) || before.get(id) === JSON.stringify(stamp[0]) || stamp[2] !== tab.machine.store.mark) return;
    noteEdit(device, tab, id, 'results', stamp[0]);
  });
}
// Sheets this tab made (a new one, a link's, a file's, the one made where none is
// left): each of their parts is an edit.
function noteNewSheets(device, tab) {
  listedIn(device, tab).forEach(function (id) {
    if (device.known.has(id)) return;
    device.known.add(id);
    const sheet = heldOf(device, tab, id);
    noteEdit(device, tab, id, 'gone', false);
    TEXT_PARTS.forEach(function (part) { noteEdit(device, tab, id, part, valueOf(sheet, part)); });
  });
}
function valueOf(sheet, part) {
  return typeof part === 'number' ? sheet.fields[part] : sheet[part];
}
function inFields(tab) {
  const focused = tab.window.document.activeElement;
  return FIELD_IDS.concat(['sheet-name']).some(function (id) { return focused === byId(tab, id); });
}
function checkDrawn(device, tab, step) {
  if (tab.frozen) return;
  const shown = shownOf(tab);
  const held = heldOf(device, tab, shown);
  const drawn = { name: fieldOf(tab, 'name').value, fields: FIELD_IDS.map(function (id) { return byId(tab, id).value; }) };
  fail(drawn.name === held.name && drawn.fields.join('\n') === held.fields.join('\n'),
    step + ': ' + tab.name + '\'s fields show ' + JSON.stringify(drawn) + ', its sheet holds ' + JSON.stringify(held));
  const choice = byId(tab, 'sheet-choice');
  const options = Array.from(choice.options, function (option) { return option.value; });
  fail(options.join() === listedIn(device, tab).join(), step + ': the list drawn is not the list');
  fail(choice.value === shown, step + ': the list marks another sheet than the one shown');
  fail(byId(tab, 'undo-remove').hidden === (tab.machine.removed.length === 0), step + ': the undo button drawn wrong');
}
function fail(ok, message) {
  if (!ok) throw new Error(message);
}

// Timers the page set (a quiet moment after storage events, a redraw after the
// back-forward cache), run once the moment they wait for has passed.
function runTimers(device, tab) {
  device.steady += 1000;
  if (!tab.window) {
    act(device, tab, function () { device.modules.sheetTab.update(tab.machine, { type: 'woken', now: device.steady }); });
    return;
  }
  const timers = tab.timers;
  tab.timers = [];
  act(device, tab, function () { timers.forEach(function (work) { work(); }); });
}
// Other tabs' writes, as a burst of storage events brings them; the page takes
// them at a quiet moment (`quiet`), or with the next thing the player does.
function deliver(device, tab, events, quiet) {
  act(device, tab, function () {
    events.forEach(function (event) {
      learn(device, tab, event.carries);
      if (!tab.window) {
        device.modules.sheetTab.update(tab.machine, { type: 'stored', key: event.key, value: event.value, old: event.old,
          now: device.steady });
        return;
      }
      tab.target.dispatchEvent(new tab.window.StorageEvent('storage', { key: event.key, newValue: event.value,
        oldValue: event.old }));
    });
  });
  if (quiet) runTimers(device, tab);
}
function hearAll(device, tab) {
  const events = tab.pending;
  tab.pending = [];
  deliver(device, tab, events, true);
}
// A person comes back to a tab left in the back-forward cache: shown again, it
// reads the storage, as it heard nothing meanwhile.
function comeBack(device, tab) {
  if (!tab.frozen) return;
  tab.frozen = false;
  act(device, tab, function () {
    tab.target.dispatchEvent(new tab.window.PageTransitionEvent('pageshow', { persisted: true }));
  });
  runTimers(device, tab);
}

// A key in a field: the text the key leaves, and its input event.
function typeKey(device, tab, part, text) {
  const field = fieldOf(tab, part);
  tab.touched = true;
  act(device, tab, function () {
    field.focus();
    field.value = text;
    field.dispatchEvent(new tab.window.InputEvent('input', { bubbles: true, inputType: 'insertText' }));
  });
}
// A key on the sheet the player saw: noted where the tab took it; refused only
// with the focus out of the fields and a word why.
function typeAndNote(device, tab, part, value) {
  const id = shownOf(tab);
  typeKey(device, tab, part, value);
  if (shownOf(tab) === id) {
    fail(valueOf(heldOf(device, tab, id), part) === value, 'a key typed is not in its sheet');
    noteEdit(device, tab, id, part, value);
    return;
  }
  fail(!inFields(tab) && /usunięto w innym oknie/.test(tab.machine.said.text), 'a key refused without a word, or into the fields');
}
function click(device, tab, id) {
  const button = byId(tab, id);
  if (button.hidden) return;
  tab.touched = true;
  act(device, tab, function () {
    button.focus();
    button.click();
  });
}
// OBLICZ: the results of the texts in the fields, kept with the sheet they are of
// (once the module is there).
function press(device, tab) {
  tab.touched = true;
  withResultsNoted(device, tab, function () { byId(tab, 'press').click(); });
}
function choose(device, tab, id) {
  const choice = byId(tab, 'sheet-choice');
  tab.touched = true;
  act(device, tab, function () {
    choice.focus();
    choice.value = id;
    choice.dispatchEvent(new tab.window.Event('change', { bubbles: true }));
  });
}
// A file chosen in the page's file dialog, its bytes read at once.
function openFile(device, tab, text) {
  const input = byId(tab, 'backup-file');
  tab.touched = true;
  const bytes = new TextEncoder().encode(text).buffer;
  Object.defineProperty(input, 'files', { configurable: true, value: [{
    arrayBuffer: function () { return { then: function (read) { read(bytes); } }; },
  }] });
  act(device, tab, function () { input.dispatchEvent(new tab.window.Event('change')); });
}
// A fragment's navigation: a new history entry, and its hashchange.
function openAddress(device, tab, fragment) {
  tab.touched = true;
  tab.entries = tab.entries.slice(0, tab.at + 1).concat([{ entry: null, fragment: fragment }]);
  tab.at++;
  tab.window.history.pushState(null, '', ADDRESS + fragment);
  withResultsNoted(device, tab, function () {
    tab.target.dispatchEvent(new tab.window.HashChangeEvent('hashchange'));
  });
}

// The steps, each in one of the open tabs (by its number, wrapped). Where the
// player clicks anything but a field, the focus is out of the fields.
// In a step where the player does nothing in a tab (`touched` says), its shown
// sheet may change (another tab removed it), but never with the focus in its fields.
function step(name, run) {
  return function (args) {
    return {
      check: function () { return true; },
      run: function (model, device) {
        trace(name + ' ' + JSON.stringify(args));
        device.now += args.later === undefined ? 1000 : args.later;
        device.steady += args.later === undefined ? 1000 : args.later;
        device.order++;
        const open = device.tabs;
        const tab = open[args.tab % open.length];
        if (name !== 'deliver' && name !== 'freeze') comeBack(device, tab);
        const shownBefore = new Map(device.tabs.map(function (other) {
          other.touched = false;
          return [other, other.machine.shown];
        }));
        run(device, tab, args);
        device.tabs.forEach(function (other) {
          if (other.frozen) return;
          noteNewSheets(device, other);
          readAddress(other);
          checkDrawn(device, other, name);
          if (!other.touched && shownBefore.has(other) && shownBefore.get(other) !== other.machine.shown) {
            fail(!inFields(other), name + ': ' + other.name + '\'s shown sheet changed with the focus in its fields');
          }
        });
        fail(!pageErrors.length, name + ': the page reported ' + pageErrors.map(String).join('; '));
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
// A key: the text the field holds with it (the last three characters, as a person
// keeps a field short by selecting and typing over it).
function keyed(device, tab, part, key) {
  return (fieldOf(tab, part).value + key).slice(-3);
}
const commands = [
  fc.record({ tab: fc.nat(3), later: LATER, part: PART,
    text: fc.constantFrom.apply(fc, TEXTS) }).map(step('type', function (device, tab, args) {
    // The player clicks the field and types: the key lands in the sheet shown.
    typeAndNote(device, tab, args.part, keyed(device, tab, args.part, args.text));
  })),
  fc.record({ tab: fc.nat(3), later: LATER, keys: fc.constantFrom('1', '5') }).map(step('typeWithoutLooking',
    function (device, tab, args) {
      // A key while the focus is where the page left it: in a field of the sheet shown, or out of them.
      if (!inFields(tab)) return;
      const focused = tab.window.document.activeElement;
      const part = focused.id === 'sheet-name' ? 'name' : FIELD_IDS.indexOf(focused.id);
      typeAndNote(device, tab, part, keyed(device, tab, part, args.keys));
    })),
  fc.record({ tab: fc.nat(3), part: FIELD }).map(step('typeInTheSameMoment',
    function (device, tab, args) {
      // Two tabs write one sheet in the same moment: this tab reads the sheet as it was
      // before the other's last write, and writes over it; the other hears at once.
      const key = PREFIX + shownOf(tab);
      const other = device.lastWriter.get(key);
      if (!other || other === tab || device.tabs.indexOf(other) < 0 || other.frozen || !device.before.get(key)) return;
      device.stale = { tab: tab, key: key, item: device.before.get(key) };
      typeAndNote(device, tab, args.part, keyed(device, tab, args.part, '9'));
      device.stale = null;
      const heard = other.pending.filter(function (event) { return event.key === key; });
      other.pending = other.pending.filter(function (event) { return event.key !== key; });
      deliver(device, other, heard, true);
    })),
  fc.record({ tab: fc.nat(3), later: LATER }).map(step('press', press)),
  fc.record({ tab: fc.nat(3), which: fc.nat(20) }).map(step('choose', function (device, tab, args) {
    const ids = listedIn(device, tab);
    choose(device, tab, ids[args.which % ids.length]);
  })),
  fc.record({ tab: fc.nat(3) }).map(step('add', function (device, tab) {
    click(device, tab, 'new-sheet');
  })),
  fc.record({ tab: fc.nat(3) }).map(step('remove', removeAndNote)),
  fc.record({ tab: fc.nat(3) }).map(step('undo', undoAndNote)),
  fc.record({ tab: fc.nat(3), level: fc.constantFrom('3', '20', '1'), name: fc.constantFrom('', 'Zbój', 'Ała\n') })
    .map(step('openLink', function (device, tab, args) {
      // A link opened in the tab: a new history entry, as a fragment's navigation makes.
      openAddress(device, tab, device.modules.linkCodec.sheetFragment([args.level].concat(STARTING.fields.slice(1)), args.name));
    })),
  fc.record({ tab: fc.nat(3), forward: fc.boolean() }).map(step('backOrForward', function (device, tab, args) {
    const to = tab.at + (args.forward ? 1 : -1);
    if (to < 0 || to >= tab.entries.length) return;
    tab.at = to;
    tab.touched = true;
    const here = tab.entries[to];
    tab.window.history.replaceState(here.entry === null ? null : structuredClone(here.entry), '', ADDRESS + here.fragment);
    act(device, tab, function () { tab.target.dispatchEvent(new tab.window.PopStateEvent('popstate', { state: here.entry })); });
  })),
  fc.record({ tab: fc.nat(3), levels: fc.array(fc.constantFrom('3', '9', '1\r\n2'), { maxLength: 3 }) })
    .map(step('openBackup', function (device, tab, args) {
      openFile(device, tab, JSON.stringify({ format: 'kalkulator-treningu-karty', version: 1, sheets: args.levels.map(function (level) {
        return { name: 'Plik', fields: [level].concat(STARTING.fields.slice(1)), results: ['', ''] };
      }) }));
    })),
  fc.record({ tab: fc.nat(3), count: fc.integer({ min: 1, max: 3 }), quiet: fc.boolean() }).map(step('deliver',
    function (device, tab, args) {
      // In the order they were written, as a browser queues them; the page takes them
      // once a quiet moment has come, or with the player's next key or click.
      if (tab.frozen || !tab.pending.length) return;
      deliver(device, tab, tab.pending.splice(0, args.count), args.quiet);
    })),
  fc.record({ tab: fc.nat(3) }).map(step('quiet', function (device, tab) {
    runTimers(device, tab);
  })),
  fc.record({ tab: fc.nat(3) }).map(step('moduleArrives', function (device, tab) {
    moduleArrives(device, tab);
  })),
  // Events come within milliseconds: a tab has heard them all before a person
  // reloads it, closes it or leaves it for another page.
  fc.record({ tab: fc.nat(3) }).map(step('reload', function (device, tab) {
    hearAll(device, tab);
    visit(device, tab);
  })),
  fc.record({ tab: fc.nat(3), release: fc.constantFrom('1.2.0', '1.3.0'), field: FIELD, parts: fc.boolean() })
    .map(step('olderEntryReloaded', function (device, tab, args) {
      // The tab was of an older release, its address the shown sheet as that release
      // kept it there (an older copy: the field's text another); reloaded after the
      // update. Release 1.2.0's entry named the sheet; 1.3.0's the parts changed while
      // nothing was kept, here that field, or none: those are the edits it carries.
      // (A tab whose changes wait holds them in its entry, which an older release's tab never had.)
      hearAll(device, tab);
      if (!device.modules.sheetStore.keepsSheets(tab.machine.store)) return;
      const id = shownOf(tab);
      const copy = heldOf(device, tab, id);
      copy.fields[args.field] = 'old';
      const named = args.release === '1.3.0' && args.parts;
      const entry = args.release === '1.2.0' ? { karta: id } : { karta: id, czesci: named ? [args.field] : [] };
      tab.entries[tab.at] = { entry: entry, fragment: device.modules.linkCodec.sheetFragment(copy.fields, copy.name) };
      visit(device, tab);
      if (named && listedIn(device, tab).indexOf(id) >= 0) noteEdit(device, tab, id, args.field, 'old');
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
      olderReleaseWrites(device, args.level, args.field);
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
  fc.record({ tab: fc.nat(3), past: fc.constantFrom(0, 1, 1e9), part: fc.constantFrom('made', 'name', 'level') })
    .map(step('otherAppWritesLastDay', function (device, tab, args) {
      // A record under our prefix with a time at the clock's last day or past it
      // (another app on a shared origin, a corrupt copy): no time, and no sheet.
      const time = LAST_DAY + args.past;
      const part = function (value, at) { return [value, args.part !== 'made' && at ? time : 5, 'obcy']; };
      const record = { id: HOSTILE, made: args.part === 'made' ? time : 5, name: part('Obca', args.part === 'name'),
        results: part(['', ''], false), gone: part(false, false),
        fields: STARTING.fields.map(function (text, i) { return part(text, i === 0 && args.part === 'level'); }) };
      device.writer = null;
      try {
        device.storage.setItem(PREFIX + HOSTILE, JSON.stringify(record));
      } catch (full) {
        // Refused: nothing was written.
      }
    })),
  // Troubles that take several steps to meet, in one step, between two tabs.
  fc.record({ tab: fc.nat(3), other: fc.nat(3), part: PART, text: fc.constantFrom.apply(fc, TEXTS) })
    .map(step('refusedThenKeptElsewhere', function (device, tab, args) {
      // The storage refuses this tab's key; room comes back, and the other tab types in the same part.
      const other = otherTab(device, tab, args.other);
      if (!other || !sameSheetShown(device, tab, other)) return;
      device.quota = 0;
      typeAndNote(device, tab, args.part, keyed(device, tab, args.part, args.text));
      device.quota = Infinity;
      inTab(device, other, function () { typeAndNote(device, other, args.part, keyed(device, other, args.part, '2')); });
    })),
  fc.record({ tab: fc.nat(3), other: fc.nat(3), part: PART }).map(step('removedWhileWaiting', function (device, tab, args) {
    // The other tab's key waits for room; meanwhile this tab changes the sheet and removes it.
    const other = otherTab(device, tab, args.other);
    if (!other || !sameSheetShown(device, tab, other)) return;
    device.quota = 0;
    inTab(device, other, function () { typeAndNote(device, other, 5, keyed(device, other, 5, '4')); });
    device.quota = Infinity;
    typeAndNote(device, tab, args.part, keyed(device, tab, args.part, '8'));
    removeAndNote(device, tab);
    // This tab is closed, and the other types again before the removal's event comes.
    closeTab(device, tab);
    inTab(device, other, function () { typeAndNote(device, other, 5, keyed(device, other, 5, '1')); });
  })),
  fc.record({ tab: fc.nat(3), other: fc.nat(3), part: PART }).map(step('removedElsewhereThenUndo', function (device, tab, args) {
    // This tab changes the sheet and removes it; the other, which shows it, types and undoes.
    const other = otherTab(device, tab, args.other);
    if (!other || !sameSheetShown(device, tab, other)) return;
    typeAndNote(device, tab, args.part, keyed(device, tab, args.part, '7'));
    removeAndNote(device, tab);
    inTab(device, other, function () {
      typeAndNote(device, other, 0, keyed(device, other, 0, '3'));
      undoAndNote(device, other);
    });
  })),
  fc.record({ tab: fc.nat(3), other: fc.nat(3), part: PART }).map(step('keyAfterAWriteNotYetTaken', function (device, tab, args) {
    // The other tab writes the sheet shown here; its event comes, and before the
    // page's quiet moment the player types a key, then another.
    const other = otherTab(device, tab, args.other);
    if (!other || !sameSheetShown(device, tab, other)) return;
    inTab(device, other, function () { typeAndNote(device, other, 5, keyed(device, other, 5, '6')); });
    deliver(device, tab, tab.pending.splice(0), false);
    typeAndNote(device, tab, args.part, keyed(device, tab, args.part, '7'));
    typeAndNote(device, tab, args.part, keyed(device, tab, args.part, '8'));
  })),
  fc.record({ tab: fc.nat(3), field: FIELD }).map(step('olderRemovesThenRewritten', function (device, tab, args) {
    // A tab of release 1.2.0 removes the sheet shown here; this tab, not told yet,
    // types in it; then the older tab, hearing of it, edits it.
    const key = PREFIX + shownOf(tab);
    if (!device.items.has(key)) return;
    olderRemoves(device, tab, key);
    typeAndNote(device, tab, 0, keyed(device, tab, 0, '6'));
    olderWrites(device, tab, key, args.field, '5');
  })),
  fc.record({ tab: fc.nat(3), field: FIELD }).map(step('olderRemovesAfterUndo', function (device, tab, args) {
    // This tab removes the sheet it shows and brings it back; a tab of release
    // 1.2.0 removes it, this tab, not told yet, types in it, and the older tab,
    // hearing of it, edits it.
    const id = shownOf(tab);
    removeAndNote(device, tab);
    undoAndNote(device, tab);
    const key = PREFIX + id;
    if (shownOf(tab) !== id || !device.items.has(key)) return;
    olderRemoves(device, tab, key);
    typeAndNote(device, tab, 0, keyed(device, tab, 0, '6'));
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
    typeAndNote(device, tab, args.field, keyed(device, tab, args.field, '3'));
  })),
  fc.record({ tab: fc.nat(3) }).map(step('olderRemovesThenUndone', function (device, tab) {
    // A tab of release 1.2.0 removes the sheet shown here; this tab hears of it
    // and brings it back, before the other tabs hear of either.
    const key = PREFIX + shownOf(tab);
    if (!device.items.has(key)) return;
    olderRemoves(device, tab, key);
    hearAll(device, tab);
    undoAndNote(device, tab);
  })),
  fc.record({ tab: fc.nat(3), level: fc.constantFrom('22', '23'), field: fc.integer({ min: 1, max: 9 }) })
    .map(step('olderWritesOntoRemoved', function (device, tab, args) {
      // The sheet of release 1.1.0 removed here, and the tab closed; that release,
      // still open in another tab, writes its whole sheet again.
      if (listedIn(device, tab).indexOf(OLD_SHEET) < 0) return;
      choose(device, tab, OLD_SHEET);
      removeAndNote(device, tab);
      hearAll(device, tab);
      olderReleaseWrites(device, args.level, args.field);
    })),
];
// Release 1.1.0, open in another tab, writes its whole sheet.
function olderReleaseWrites(device, level, field) {
  const fields = STARTING.fields.slice();
  fields[0] = level;
  fields[field] = '4';
  device.writer = null;
  try {
    device.storage.setItem(OLD_KEY, JSON.stringify({ fields: fields, results: ['', ''] }));
    device.oldWrites.push({ fields: fields, at: device.order });
  } catch (full) {
    // Its own write refused: nothing was written.
  }
}
// Closed, to be reopened from its history entry (the browser's session, Ctrl+Shift+T).
function closeTab(device, tab) {
  if (device.tabs.length < 2) return;
  hearAll(device, tab);
  device.tabs.splice(device.tabs.indexOf(tab), 1);
  device.closed.push(tab);
}
function removeAndNote(device, tab) {
  const id = shownOf(tab);
  click(device, tab, 'remove-sheet');
  noteEdit(device, tab, id, 'gone', true);
}
function undoAndNote(device, tab) {
  if (!tab.machine.removed.length) return;
  const id = tab.machine.removed[tab.machine.removed.length - 1];
  const was = listedIn(device, tab).indexOf(id) >= 0;
  click(device, tab, 'undo-remove');
  // Brought back, unless another tab's change came with the removal, without its text.
  const back = listedIn(device, tab).indexOf(id) >= 0;
  if (!was && back) noteEdit(device, tab, id, 'gone', false);
  if (!was && !back) fail(/nie da się przywrócić/.test(tab.machine.said.text), 'an undo refused without a word');
}
function otherTab(device, tab, which) {
  const others = device.tabs.filter(function (other) { return other !== tab; });
  return others.length ? others[which % others.length] : null;
}
// Both tabs show the same sheet, the other tab choosing it where it lists it.
function sameSheetShown(device, tab, other) {
  const id = shownOf(tab);
  return inTab(device, other, function () {
    if (shownOf(other) !== id && listedIn(device, other).indexOf(id) >= 0) choose(device, other, id);
    return shownOf(other) === id;
  });
}
// A part of a step in another tab: shown again if it was away.
function inTab(device, tab, work) {
  comeBack(device, tab);
  const answer = work();
  noteNewSheets(device, tab);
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
// (type, remove, deliver twice, quiet, quota twice, release120Removes, otherAppClears)
const WEIGHTED = commands.concat([0, 0, 6, 11, 11, 12, 20, 20, 23, 25].map(function (i) { return commands[i]; }));
// A tab of release 1.2.0 beside each tab of this one, with the same clock.
function olderTab(device, tab) {
  if (!tab.older) tab.older = { name: 'v120-' + tab.name, offset: tab.offset, knows: new Set(), last: 0 };
  return tab.older;
}
function sheetKeys(device) {
  // (The other app's record is no sheet an older release lists either.)
  return Array.from(device.items.keys()).filter(function (key) {
    return sheetOfKey(key) !== null && sheetOfKey(key) !== HOSTILE;
  }).sort();
}

// Room again; every closed tab reopened and every frozen one shown again;
// everything delivered; every tab reloaded (as closing and opening it again) and
// everything delivered again; a fresh tab opened last.
function settleAll(device) {
  const sheetStore = device.modules.sheetStore;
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
        hearAll(device, tab);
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
  visitWithoutPage(device, stored);
  deliverAll();
  const ours = function (tab) {
    return JSON.stringify(contents(device, tab).filter(function (entry) { return entry[0] !== OLD_SHEET; }));
  };
  device.tabs.forEach(function (tab) {
    if (sheetStore.keepsSheets(tab.machine.store)) fail(ours(tab) === ours(stored), tab.name + ' holds other sheets than the storage: ' + ours(tab) + ', not ' + ours(stored));
  });
  // (Reloaded as the page loads, without its drawing: every step above held the drawing to the tab.)
  device.tabs.forEach(function (tab) {
    device.now += 1000;
    visitWithoutPage(device, tab);
    deliverAll();
  });
  const fresh = newTab(device, 'fresh', 0);
  visitWithoutPage(device, fresh);
  sheetKeys(device).forEach(function (key) {
    fail(sheetOfKey(key) in fresh.machine.store.sheets, key + ' holds what no tab can read: ' + device.items.get(key).value);
  });
  device.tabs.forEach(function (tab) {
    fail(JSON.stringify(contents(device, tab)) === JSON.stringify(contents(device, fresh)),
      tab.name + ' and the storage disagree');
    fail(sheetStore.keepsSheets(tab.machine.store), tab.name + ' keeps nothing with room for all');
  });
  return fresh;
}
function contents(device, tab) {
  return listedIn(device, tab).map(function (id) { return [id, heldOf(device, tab, id)]; });
}

// Of a list of edits, those no other in the list came after.
function latestOf(device, list) {
  return list.filter(function (e) {
    return !list.some(function (other) { return device.edits[other].past.has(e); });
  });
}
function checkNothingLost(device, fresh) {
  const bySheet = new Map();
  device.edits.forEach(function (edit, e) {
    if (!bySheet.has(edit.sheet)) bySheet.set(edit.sheet, []);
    bySheet.get(edit.sheet).push(e);
  });
  const listed = listedIn(device, fresh);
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
    const sheet = heldOf(device, fresh, id);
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
    const sheet = heldOf(device, fresh, OLD_SHEET);
    if (last.fields) last.fields.forEach(function (text, i) {
      const edited = device.edits.some(function (e) { return e.sheet === OLD_SHEET && e.part === i && e.at >= last.at; });
      const first = writes.slice(0, -1).every(function (write) { return !write.fields || write.fields[i] !== text; });
      if (!edited && first) fail(sheet.fields[i] === text, 'the older release\'s write lost: field ' + i + ' holds ' + JSON.stringify(sheet.fields[i]) + ', not ' + JSON.stringify(text));
    });
  }
}

// Runs `runs` random histories on the modules in `webDir`; fast-check's details
// (with `firstFailure`, of the first history that fails, not shrunk).
export async function runWorld(webDir, options) {
  const modules = await loadModules(webDir);
  const world = fc.record({
    offsets: fc.array(fc.constantFrom(0, 1, -1, 1500, -1500, 60000, -60000), { minLength: 2, maxLength: 3 }),
    upgrade: fc.boolean(),
    slowModule: fc.boolean(),
    history: fc.commands(WEIGHTED, { maxCommands: 40, replayPath: options.replay }),
  });
  const property = fc.property(world, function (w) {
    const device = newDevice(modules);
    device.clocksAgree = w.offsets.every(function (offset) { return offset === w.offsets[0]; });
    device.slowModule = w.slowModule;
    pageErrors = [];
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
  return fc.check(property, { seed: options.seed, numRuns: options.runs, path: options.path,
    endOnFailure: !!options.firstFailure });
}
// The windows made for the histories, closed (their timers with them).
export function closeWindows() {
  windows.forEach(function (dom) { dom.window.close(); });
  windows.clear();
}
