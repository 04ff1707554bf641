'use strict';
// The sheets this device keeps, in the browser's storage, one key a sheet, so that
// tabs writing different sheets never touch each other's. Each of a sheet's
// parts (its name, each of its ten texts, the results of its last press, and
// whether it is removed) carries the time it was last changed and the tab that
// changed it. A tab writes a sheet by merging it with what is stored, part by
// part, the later change winning, and takes other tabs' writes the same way from
// the storage event: edits to different sheets or parts all survive, and the same
// part ends as its last change in every tab and in the storage, whatever order
// the writes arrive in.
//
// A removal is such a part too (a tombstone: the sheet stays stored, marked
// removed), so that a removal and another tab's edit of the same sheet merge
// like any two changes: a sheet is listed unless its removal is its last change.
// An edit made after the removal, by a tab that had not heard of it yet, brings
// the sheet back with the edit in every tab.
const KalkSheets = (function () {
  const PREFIX = 'kalkulator-treningu-karta-';
  // The sheet shown last on this device, which the plain address opens.
  const SHOWN = 'kalkulator-treningu-pokazana';
  // Where the releases before 1.2.0 kept one sheet, and the one a link's sheet
  // replaced, each with the sheet it became. Such a release may still be open in
  // another tab, or served at another path of the origin, and write there: the
  // keys stay, and what was last taken from each is noted under TAKEN, so that
  // a later write there is taken as an edit of its sheet.
  const OLD = [['kalkulator-treningu', 'dawna'], ['kalkulator-treningu-poprzednia', 'dawna-poprzednia']];
  const TAKEN = 'kalkulator-treningu-wczytano-';
  const PROBE = 'kalkulator-treningu-proba';
  const FORMAT = 'kalkulator-treningu-karty';
  const FORMAT_VERSION = 1;
  const FIELD_COUNT = 10;
  // Release 1.2.0 wrote sheets without the removal's part: never removed.
  const NEVER_REMOVED = [false, 0, ''];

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
      gone: later(a.gone, b.gone),
    };
  }
  // Listed unless removed by its last change.
  function isListedSheet(sheet) {
    if (!sheet.gone[0]) return true;
    return [sheet.name, sheet.results].concat(sheet.fields).some(function (part) {
      return later(part, sheet.gone) === part;
    });
  }

  // What a text field makes of a text: it drops line breaks.
  function asFieldHolds(text) {
    return text.replace(/[\r\n]/g, '');
  }

  function isTexts(list, count) {
    return Array.isArray(list) && list.length === count &&
      list.every(function (text) { return typeof text === 'string'; });
  }
  // A time as a clock gives it: a whole number of milliseconds no later than the
  // last day a Date can name. One far beyond that (1e300) would pin its part for
  // good, since no later time could be counted after it.
  const LAST_TIME = 8.64e15;
  function isTime(time) {
    return Number.isSafeInteger(time) && time >= 0 && time <= LAST_TIME;
  }
  function isPart(part, isValue) {
    return Array.isArray(part) && part.length === 3 && isValue(part[0]) && isTime(part[1]) &&
      typeof part[2] === 'string';
  }
  function isText(value) { return typeof value === 'string'; }
  function isResults(value) { return isTexts(value, 2); }
  function isFlag(value) { return typeof value === 'boolean'; }
  // A stored sheet as written by this page (or release 1.2.0), or null; always
  // built afresh, so that two equal sheets write the same text.
  function readSheet(json, id) {
    let sheet = null;
    try {
      sheet = JSON.parse(json);
    } catch (unreadable) {
      return null;
    }
    const good = sheet && sheet.id === id && isTime(sheet.made) && isPart(sheet.name, isText) &&
      Array.isArray(sheet.fields) && sheet.fields.length === FIELD_COUNT &&
      sheet.fields.every(function (part) { return isPart(part, isText); }) && isPart(sheet.results, isResults) &&
      (sheet.gone === undefined || isPart(sheet.gone, isFlag));
    if (!good) return null;
    return {
      id: id, made: sheet.made, name: sheet.name, fields: sheet.fields, results: sheet.results,
      gone: sheet.gone || NEVER_REMOVED,
    };
  }
  function plainOf(sheet) {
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
    const store = {
      // Without a prototype: a stored key may end in any name, "constructor" and "__proto__" too.
      storage: storage, tab: tab, clock: clock, last: 0, made: 0, sheets: Object.create(null), order: null,
      listChanges: 0,
      unwritten: new Set(), marks: new Map(), othersFit: false,
    };
    if (!storage) return store;
    try {
      for (let i = 0; i < storage.length; i++) {
        const key = storage.key(i);
        if (key.slice(0, PREFIX.length) !== PREFIX) continue;
        const sheet = readSheet(storage.getItem(key), key.slice(PREFIX.length));
        if (sheet) takeSheet(store, sheet);
      }
      OLD.forEach(function (pair) { takeOldSheet(store, pair); });
    } catch (refused) {
      store.storage = null;  // a storage that cannot even be read keeps nothing
    }
    return store;
  }
  // Whether every change of this tab is in the storage.
  function keepsSheets(store) {
    return !!store.storage && store.unwritten.size === 0 && store.marks.size === 0;
  }
  // Whether every change of this tab to one sheet is in the storage.
  function keepsSheet(store, id) {
    return !!store.storage && !store.unwritten.has(id);
  }
  // The sheets whose changes wait for room in the storage.
  function waitingSheets(store) {
    return Array.from(store.unwritten);
  }
  // Whether, while those wait, the storage took other writes: only they do not
  // fit. Where it took none since it last took everything, it keeps nothing
  // (refused, or full).
  function othersFit(store) {
    return !!store.storage && store.othersFit;
  }

  // A time later than every change this tab has seen, so that an edit made after
  // another tab's wins over it even where the two clocks tie.
  function nextTime(store) {
    store.last = Math.max(store.clock(), store.last + 1);
    return store.last;
  }
  function noteTimes(store, sheet) {
    [sheet.name, sheet.results, sheet.gone].concat(sheet.fields).forEach(function (part) {
      store.last = Math.max(store.last, part[1]);
    });
    store.made = Math.max(store.made, sheet.made);
  }
  // The list's members or order changed: worked out again when next asked for,
  // and counted, so that whoever draws the list knows, whichever path changed it.
  function forgetOrder(store) {
    store.order = null;
    store.listChanges++;
  }
  function listChanges(store) {
    return store.listChanges;
  }
  // Merges a sheet in and returns the merge; the list's order is worked out again
  // where its members or their order may have changed.
  function takeSheet(store, sheet) {
    noteTimes(store, sheet);
    const kept = store.sheets[sheet.id];
    const merged = kept ? mergeSheets(kept, sheet) : sheet;
    store.sheets[sheet.id] = merged;
    if (!kept || isListedSheet(kept) !== isListedSheet(merged) || kept.made !== merged.made) forgetOrder(store);
    return merged;
  }

  // What the storage holds of one sheet, merged in (a storage that cannot be read throws).
  function mergeStored(store, id) {
    const stored = readSheet(store.storage.getItem(PREFIX + id), id);
    if (stored) takeSheet(store, stored);
  }

  // Writes one sheet, merged with what another tab may have stored meanwhile,
  // and any this tab could not write before. A write the storage refuses (full,
  // or taken away) waits for the next one, and holds back no other: a sheet too
  // large for the room left waits alone. Until then the store does not keep
  // everything, and says so through `keepsSheets` and `waitingSheets`.
  function writeSheet(store, id) {
    if (id !== undefined) store.unwritten.add(id);
    if (!store.storage) return;
    let took = false, refused = false;
    const tryWrite = function (write) {
      try {
        write();
        took = true;
      } catch (full) {
        refused = true;
      }
    };
    store.unwritten.forEach(function (waiting) {
      tryWrite(function () {
        mergeStored(store, waiting);
        store.storage.setItem(PREFIX + waiting, JSON.stringify(store.sheets[waiting]));
        store.unwritten.delete(waiting);
      });
    });
    store.marks.forEach(function (text, key) {
      tryWrite(function () {
        store.storage.setItem(key, text);
        store.marks.delete(key);
      });
    });
    // Refused with nothing else to write: a write of nothing tells a storage that
    // is full for this sheet alone from one that takes nothing.
    if (refused && !took) tryWrite(function () { store.storage.setItem(PROBE, ''); store.storage.removeItem(PROBE); });
    if (!refused) store.othersFit = false;
    else if (took) store.othersFit = true;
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
      gone: [false, at, store.tab],
    };
    forgetOrder(store);
    writeSheet(store, id);
    return id;
  }
  // What the storage holds of one sheet, merged in: another tab's write whose
  // event has not come yet. A change is stamped only after this, so that it is
  // later than every change the storage holds, whatever the clocks say.
  function readStoredSheet(store, id) {
    if (!store.storage) return;
    try {
      mergeStored(store, id);
    } catch (refused) {
      // A storage that cannot be read now holds nothing new for this change.
    }
  }
  // One part changed by this tab: 'name', a field by its number, 'results', or
  // 'gone' (removed, or brought back): read, merged, stamped, written.
  function changeSheet(store, id, part, value) {
    readStoredSheet(store, id);
    const sheet = store.sheets[id];
    const listed = isListedSheet(sheet);
    const changed = [part === 'results' ? value.slice() : value, nextTime(store), store.tab];
    if (part === 'name' || part === 'results' || part === 'gone') sheet[part] = changed;
    else sheet.fields[part] = changed;
    if (listed !== isListedSheet(sheet)) forgetOrder(store);
    writeSheet(store, id);
  }
  function removeSheet(store, id) { changeSheet(store, id, 'gone', true); }
  function bringBackSheet(store, id) { changeSheet(store, id, 'gone', false); }

  // Another tab's write, from a storage event: { id, listed, was } for the sheet
  // it changed (listed now, and before), or null where nothing of ours changed.
  // Where this tab holds something newer than what was written, it writes the
  // merge back, so that the storage ends with every change too.
  //
  // Keys this page never deletes: where one goes, someone else took it away.
  // The whole storage cleared (`clear()`, which another app on the same origin
  // may call) is met by writing back every sheet this tab holds. A sheet's key
  // removed alone is how release 1.2.0 removed a sheet, a player's removal: it is
  // taken as one, and its tombstone written.
  function takeStorageChange(store, key, json) {
    if (key === null) {
      Object.keys(store.sheets).forEach(function (id) { store.unwritten.add(id); });
      writeSheet(store);
      return null;
    }
    if (typeof key !== 'string') return null;
    const old = OLD.find(function (pair) { return pair[0] === key; });
    if (old) return takeOldSheet(store, old);
    if (key.slice(0, PREFIX.length) !== PREFIX) return null;
    const id = key.slice(PREFIX.length);
    if (json === null) return takeRemovedKey(store, id);
    const sheet = readSheet(json, id);
    if (!sheet) return null;  // no sheet of ours
    const before = store.sheets[id];
    const was = !!before && isListedSheet(before);
    const merged = takeSheet(store, sheet);
    // A sheet new here is what was written; else the merge is written back where it holds more.
    if (before && JSON.stringify(merged) !== JSON.stringify(sheet)) writeSheet(store, id);  // which reads the storage again
    return { id: id, listed: isListedSheet(store.sheets[id]), was: was };
  }

  function takeRemovedKey(store, id) {
    if (!Object.prototype.hasOwnProperty.call(store.sheets, id)) return null;
    const was = isListedSheet(store.sheets[id]);
    if (was) removeSheet(store, id); else writeSheet(store, id);
    return { id: id, listed: false, was: was };
  }

  // What an older release wrote to its key since it was last taken, as edits of
  // the sheet it became (made now where there is none yet): { id, listed, was },
  // or null where there is nothing new.
  function takeOldSheet(store, pair) {
    const text = store.storage.getItem(pair[0]);
    const taken = store.marks.has(TAKEN + pair[1]) ? store.marks.get(TAKEN + pair[1])
      : store.storage.getItem(TAKEN + pair[1]);
    const sheet = oldSheet(text);
    if (!sheet || text === taken) return null;
    // Another tab may have made the sheet already, and not yet said so.
    mergeStored(store, pair[1]);
    const kept = store.sheets[pair[1]];
    const was = !!kept && isListedSheet(kept);
    if (!kept) {
      addSheet(store, { name: '', fields: sheet.fields, results: sheet.results }, pair[1]);
      if (!store.storage.getItem(SHOWN)) rememberShown(store, pair[1]);
    } else {
      const before = oldSheet(taken) || plainOf(kept);
      sheet.fields.forEach(function (value, i) {
        if (value !== before.fields[i]) changeSheet(store, pair[1], i, value);
      });
      if (!sameTexts(sheet.results, before.results)) changeSheet(store, pair[1], 'results', sheet.results);
    }
    // Noted with the sheet's own writes: taken again, it would undo later edits.
    store.marks.set(TAKEN + pair[1], text);
    writeSheet(store);
    return { id: pair[1], listed: isListedSheet(store.sheets[pair[1]]), was: was };
  }
  function oldSheet(text) {
    let sheet = null;
    try {
      sheet = JSON.parse(text);
    } catch (unreadable) {
      return null;
    }
    const good = sheet && isTexts(sheet.fields, FIELD_COUNT) && isTexts(sheet.results, 2);
    return good ? { fields: sheet.fields.map(asFieldHolds), results: sheet.results } : null;
  }

  // The listed sheets' ids in the order they were made, worked out again only
  // when a sheet comes or goes.
  function listSheets(store) {
    if (!store.order) {
      store.order = Object.keys(store.sheets).map(function (id) { return store.sheets[id]; })
        .filter(isListedSheet).sort(function (a, b) {
          return a.made - b.made || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
        }).map(function (sheet) { return sheet.id; });
    }
    return store.order;
  }
  function isListed(store, id) {
    return Object.prototype.hasOwnProperty.call(store.sheets, id) && isListedSheet(store.sheets[id]);
  }
  // A sheet's texts as a player sees them, { name, fields, results }, removed or not; null for none.
  function plainSheet(store, id) {
    return Object.prototype.hasOwnProperty.call(store.sheets, id) ? plainOf(store.sheets[id]) : null;
  }
  // A listed sheet with this name and these texts, or null.
  function findSheet(store, name, fields) {
    const found = listSheets(store).find(function (id) {
      const plain = plainOf(store.sheets[id]);
      return plain.name === name && sameTexts(plain.fields, fields);
    });
    return found || null;
  }

  function shownLast(store) {
    try {
      const id = store.storage && store.storage.getItem(SHOWN);
      return id && isListed(store, id) ? id : null;
    } catch (refused) {
      return null;
    }
  }
  function rememberShown(store, id) {
    try {
      if (store.storage) store.storage.setItem(SHOWN, id);
    } catch (full) {
      // Which sheet was shown is no sheet: the plain address opens the first.
    }
  }

  // The backup file's text: every listed sheet's name, texts and results, in order.
  function backupText(store) {
    return JSON.stringify({
      format: FORMAT,
      version: FORMAT_VERSION,
      sheets: listSheets(store).map(function (id) { return plainOf(store.sheets[id]); }),
    }, null, 1) + '\n';
  }
  // The sheets of a backup file's text, { sheets }, each text as a field holds
  // it, or { problem } where it is 'broken' (no JSON, or not sheets as written),
  // 'foreign' (another program's JSON) or 'newer' (a format this page does not
  // know yet).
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
        return {
          name: asFieldHolds(sheet.name), fields: sheet.fields.map(asFieldHolds),
          results: sheet.results.map(asFieldHolds),
        };
      }),
    };
  }
  // Adds a backup's sheets but those listed already, unchanged (name, texts and
  // results), and those twice in the file. Returns the ids added, in the file's order.
  function addBackup(store, sheets) {
    const textsOf = function (plain) { return JSON.stringify([plain.name, plain.fields, plain.results]); };
    const listed = new Set(listSheets(store).map(function (id) { return textsOf(plainOf(store.sheets[id])); }));
    const added = [];
    sheets.forEach(function (sheet) {
      const texts = textsOf(sheet);
      if (listed.has(texts)) return;
      listed.add(texts);
      added.push(addSheet(store, sheet));
    });
    return added;
  }

  return {
    openStore: openStore, keepsSheets: keepsSheets, keepsSheet: keepsSheet, waitingSheets: waitingSheets,
    othersFit: othersFit, listChanges: listChanges, readStoredSheet: readStoredSheet, addSheet: addSheet, changeSheet: changeSheet,
    removeSheet: removeSheet, bringBackSheet: bringBackSheet, takeStorageChange: takeStorageChange,
    listSheets: listSheets, isListed: isListed, plainSheet: plainSheet, findSheet: findSheet,
    shownLast: shownLast, rememberShown: rememberShown, backupText: backupText, readBackup: readBackup,
    addBackup: addBackup, mergeSheets: mergeSheets, asFieldHolds: asFieldHolds,
  };
})();
if (typeof module === 'object') module.exports = KalkSheets;
