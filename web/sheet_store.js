'use strict';
// The sheets this device keeps, in the browser's storage, one key a sheet, so that
// tabs writing different sheets never touch each other's. Each of a sheet's
// parts (its name, each of its ten texts, the results of its last press) carries
// the time it was last changed and the tab that changed it. A tab writes a sheet
// by merging it with what is stored, part by part, the later change winning, and
// takes other tabs' writes the same way from the storage event: edits to
// different sheets or parts all survive, and the same part ends as its last edit
// in every tab.
const KalkSheets = (function () {
  const PREFIX = 'kalkulator-treningu-karta-';
  // The sheet shown last on this device, which the plain address opens.
  const SHOWN = 'kalkulator-treningu-pokazana';
  // Where the releases before kept one sheet, and the one a link's sheet replaced.
  const OLD_OWN = 'kalkulator-treningu';
  const OLD_PREVIOUS = 'kalkulator-treningu-poprzednia';
  const FORMAT = 'kalkulator-treningu-karty';
  const FORMAT_VERSION = 1;
  const FIELD_COUNT = 10;

  // A part: [value, time, tab]. Of two, the later; at the same time, the greater tab.
  function later(a, b) {
    return a[1] > b[1] || a[1] === b[1] && a[2] > b[2] ? a : b;
  }
  function mergeSheets(a, b) {
    return {
      id: a.id,
      made: Math.min(a.made, b.made),
      name: later(a.name, b.name),
      fields: a.fields.map(function (part, i) { return later(part, b.fields[i]); }),
      results: later(a.results, b.results),
    };
  }

  function isTexts(list, count) {
    return Array.isArray(list) && list.length === count &&
      list.every(function (text) { return typeof text === 'string'; });
  }
  function isPart(part, isValue) {
    return Array.isArray(part) && part.length === 3 && isValue(part[0]) && typeof part[1] === 'number' &&
      typeof part[2] === 'string';
  }
  function isText(value) { return typeof value === 'string'; }
  function isResults(value) { return isTexts(value, 2); }
  // A stored sheet as written by this page, or null.
  function readSheet(json, id) {
    let sheet = null;
    try {
      sheet = JSON.parse(json);
    } catch (unreadable) {
      return null;
    }
    const good = sheet && sheet.id === id && typeof sheet.made === 'number' && isPart(sheet.name, isText) &&
      Array.isArray(sheet.fields) && sheet.fields.length === FIELD_COUNT &&
      sheet.fields.every(function (part) { return isPart(part, isText); }) && isPart(sheet.results, isResults);
    return good ? sheet : null;
  }
  // A sheet's texts as a player sees them: { name, fields, results }.
  function plainSheet(sheet) {
    return {
      name: sheet.name[0],
      fields: sheet.fields.map(function (part) { return part[0]; }),
      results: sheet.results[0].slice(),
    };
  }
  function isPlain(sheet) {
    return sheet !== null && typeof sheet === 'object' && typeof sheet.name === 'string' &&
      isTexts(sheet.fields, FIELD_COUNT) && isTexts(sheet.results, 2);
  }
  function sameTexts(a, b) {
    return a.length === b.length && a.every(function (text, i) { return text === b[i]; });
  }

  // A store over the browser's storage (null where there is none): the sheets
  // kept, read once, and from then on what this tab and the others write.
  function openStore(storage, tab, clock) {
    const store = { storage: storage, tab: tab, clock: clock, last: 0, made: 0, sheets: {}, keeps: !!storage };
    if (!storage) return store;
    try {
      for (let i = 0; i < storage.length; i++) {
        const key = storage.key(i);
        if (key.slice(0, PREFIX.length) !== PREFIX) continue;
        const sheet = readSheet(storage.getItem(key), key.slice(PREFIX.length));
        if (sheet) takeSheet(store, sheet);
      }
      upgradeOldSheets(store);
    } catch (refused) {
      store.keeps = false;
    }
    return store;
  }

  // A time later than every change this tab has seen, so that an edit made after
  // another tab's wins over it even where the two clocks tie.
  function nextTime(store) {
    store.last = Math.max(store.clock(), store.last + 1);
    return store.last;
  }
  function noteTimes(store, sheet) {
    [sheet.name, sheet.results].concat(sheet.fields).forEach(function (part) {
      store.last = Math.max(store.last, part[1]);
    });
    store.made = Math.max(store.made, sheet.made);
  }
  function takeSheet(store, sheet) {
    noteTimes(store, sheet);
    const kept = store.sheets[sheet.id];
    store.sheets[sheet.id] = kept ? mergeSheets(kept, sheet) : sheet;
  }

  // Writes one sheet, merged with what another tab may have stored meanwhile.
  // False where the storage refuses it (full, or taken away): from then on the
  // store keeps nothing, and says so through `keeps`.
  function writeSheet(store, id) {
    if (!store.keeps) return false;
    try {
      const stored = readSheet(store.storage.getItem(PREFIX + id), id);
      if (stored) takeSheet(store, stored);
      store.storage.setItem(PREFIX + id, JSON.stringify(store.sheets[id]));
      return true;
    } catch (full) {
      store.keeps = false;
      return false;
    }
  }

  // Adds a sheet ({ name, fields, results }) and returns its id.
  function addSheet(store, plain, id) {
    const at = nextTime(store);
    id = id || store.tab + '-' + at.toString(36);
    store.made = Math.max(store.made + 1, at);
    store.sheets[id] = {
      id: id,
      made: store.made,
      name: [plain.name, at, store.tab],
      fields: plain.fields.map(function (text) { return [text, at, store.tab]; }),
      results: [plain.results.slice(), at, store.tab],
    };
    writeSheet(store, id);
    return id;
  }
  // One part changed by this tab: 'name', a field by its number, or 'results'.
  function changeSheet(store, id, part, value) {
    const sheet = store.sheets[id];
    const changed = [part === 'results' ? value.slice() : value, nextTime(store), store.tab];
    if (part === 'name') sheet.name = changed; else if (part === 'results') sheet.results = changed;
    else sheet.fields[part] = changed;
    writeSheet(store, id);
  }
  // Takes a sheet away and returns it whole, to bring back with `bringBackSheet`.
  function removeSheet(store, id) {
    const sheet = store.sheets[id];
    delete store.sheets[id];
    if (store.keeps) {
      try {
        store.storage.removeItem(PREFIX + id);
      } catch (refused) {
        store.keeps = false;
      }
    }
    return sheet;
  }
  function bringBackSheet(store, sheet) {
    takeSheet(store, sheet);
    writeSheet(store, sheet.id);
  }

  // Another tab's write, from a storage event: the id of the sheet it changed and
  // the sheet as this tab had it before ({ id, before }), or null where the key is
  // not a sheet's. A sheet removed there is gone here too.
  function takeStorageChange(store, key, json) {
    if (typeof key !== 'string' || key.slice(0, PREFIX.length) !== PREFIX) return null;
    const id = key.slice(PREFIX.length);
    const before = store.sheets[id] || null;
    if (json === null) {
      delete store.sheets[id];
      return { id: id, before: before };
    }
    const sheet = readSheet(json, id);
    if (!sheet) return null;
    takeSheet(store, sheet);
    return { id: id, before: before };
  }

  // The kept sheets in the order they were made.
  function listSheets(store) {
    return Object.keys(store.sheets).map(function (id) { return store.sheets[id]; }).sort(function (a, b) {
      return a.made - b.made || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
    });
  }
  // A kept sheet with this name and these texts, or null.
  function findSheet(store, name, fields) {
    const found = listSheets(store).find(function (sheet) {
      const plain = plainSheet(sheet);
      return plain.name === name && sameTexts(plain.fields, fields);
    });
    return found ? found.id : null;
  }

  function shownLast(store) {
    try {
      const id = store.storage && store.storage.getItem(SHOWN);
      return id && store.sheets[id] ? id : null;
    } catch (refused) {
      return null;
    }
  }
  function rememberShown(store, id) {
    if (!store.keeps) return;
    try {
      store.storage.setItem(SHOWN, id);
    } catch (full) {
      store.keeps = false;
    }
  }

  // The releases before kept one sheet and the one a link's sheet replaced, as
  // { fields, results }: both become sheets of the list, under ids of their own
  // so that two tabs upgrading at once make each only once. The old keys go once
  // the new ones are written.
  function upgradeOldSheets(store) {
    const old = [[OLD_OWN, 'dawna'], [OLD_PREVIOUS, 'dawna-poprzednia']];
    let found = 0;
    old.forEach(function (pair) {
      let sheet = null;
      try {
        sheet = JSON.parse(store.storage.getItem(pair[0]));
      } catch (unreadable) {
        sheet = null;
      }
      if (!sheet || !isTexts(sheet.fields, FIELD_COUNT) || !isTexts(sheet.results, 2)) return;
      found++;
      if (!store.sheets[pair[1]]) addSheet(store, { name: '', fields: sheet.fields, results: sheet.results }, pair[1]);
    });
    if (!found || !store.keeps) return;
    if (!shownLast(store)) rememberShown(store, store.sheets.dawna ? 'dawna' : 'dawna-poprzednia');
    if (store.keeps) old.forEach(function (pair) { store.storage.removeItem(pair[0]); });
  }

  // The backup file's text: every sheet's name, texts and results, in order.
  function backupText(store) {
    return JSON.stringify({
      format: FORMAT,
      version: FORMAT_VERSION,
      sheets: listSheets(store).map(plainSheet),
    }, null, 1) + '\n';
  }
  // The sheets of a backup file's text, { sheets }, or { problem } where it is
  // 'broken' (no JSON, or not sheets as written), 'foreign' (another program's
  // JSON) or 'newer' (a format this page does not know yet).
  function readBackup(text) {
    let backup;
    try {
      backup = JSON.parse(text);
    } catch (broken) {
      return { problem: 'broken' };
    }
    if (!backup || typeof backup !== 'object' || backup.format !== FORMAT) return { problem: 'foreign' };
    if (typeof backup.version !== 'number' || backup.version < 1) return { problem: 'broken' };
    if (backup.version > FORMAT_VERSION) return { problem: 'newer' };
    if (!Array.isArray(backup.sheets) || !backup.sheets.every(isPlain)) return { problem: 'broken' };
    return {
      sheets: backup.sheets.map(function (sheet) {
        return { name: sheet.name, fields: sheet.fields.slice(), results: sheet.results.slice() };
      }),
    };
  }
  // Adds a backup's sheets but those kept already, unchanged (name, texts and
  // results). Returns the ids added, in the file's order.
  function addBackup(store, sheets) {
    const added = [];
    sheets.forEach(function (sheet) {
      const same = listSheets(store).some(function (kept) {
        const plain = plainSheet(kept);
        return plain.name === sheet.name && sameTexts(plain.fields, sheet.fields) &&
          sameTexts(plain.results, sheet.results);
      });
      if (!same) added.push(addSheet(store, sheet));
    });
    return added;
  }

  return {
    openStore: openStore, addSheet: addSheet, changeSheet: changeSheet, removeSheet: removeSheet,
    bringBackSheet: bringBackSheet, takeStorageChange: takeStorageChange, listSheets: listSheets,
    findSheet: findSheet, plainSheet: plainSheet, shownLast: shownLast, rememberShown: rememberShown,
    backupText: backupText, readBackup: readBackup, addBackup: addBackup, mergeSheets: mergeSheets,
  };
})();
if (typeof module === 'object') module.exports = KalkSheets;
