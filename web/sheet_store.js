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
// the sheet back with the edit in every tab. A removed sheet is stored without
// its texts, only their stamps: removing frees room, and the tabs that can bring
// it back (the one that removed it, and those that showed it) hold its texts.
//
// A change is stamped with a time later than every change the tab has seen,
// after it has read what the storage holds of that sheet: the device's time,
// or, where that is not later (a tie, a clock stepped back, another tab's clock
// ahead), one millisecond past the latest seen; then the tab's own mark. A later
// change therefore never orders before one its tab could know of.
//
// A change the storage refused waits, with the stamp of the part it replaced.
// Where another tab's change of that part was kept meanwhile, the waiting one
// had never seen it: the kept one holds. The player who typed the waiting one
// was told it is not kept; the other was told nothing.
import {
  NEVER_REMOVED, TEXT_PARTS, hasTexts, isAny, isListedSheet, isPart, isPartName, later, latestTime, mergeSheets, partOf,
  partsOf, plainOf, readSheet, sameStamp, setPart, storedText,
} from './sheet_record.js';
import { OLDER_KEYS, TAKEN, olderReleaseWrite } from './older_releases.js';

const PREFIX = 'kalkulator-treningu-karta-';
// The sheet shown last on this device, which the plain address opens.
const SHOWN = 'kalkulator-treningu-pokazana';
const PROBE = 'kalkulator-treningu-proba';
// The storage's era: a name written once for the storage as it is. Where it is
// gone or another, the storage was cleared since (by another app on the origin,
// or while this tab heard nothing), and the tab writes back every sheet it holds.
const ERA = 'kalkulator-treningu-pokolenie';

// A store over the browser's storage (null where there is none): the sheets
// kept, read once, and from then on what this tab and the others write.
export function openStore(storage, mark, clock) {
  const store = {
    // Without a prototype: a stored key may end in any name, "constructor" and "__proto__" too.
    storage: storage, mark: mark, clock: clock, last: 0, made: 0, sheets: Object.create(null), order: null,
    era: null, clearsAhead: 0, changed: new Set(),
    listChanges: 0,
    // The sheets whose changes wait for room, each with the parts changed and the stamps they replaced.
    waiting: new Map(), notesWaiting: new Map(), othersFit: false,
    // Listed sheets whose key someone deleted since the last call (`drainSheetsRemovedByKey`).
    removedByKey: new Set(),
  };
  if (!storage) return store;
  try {
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key.slice(0, PREFIX.length) !== PREFIX) continue;
      const sheet = readSheet(storage.getItem(key), key.slice(PREFIX.length));
      if (sheet) mergeIn(store, sheet);
    }
    OLDER_KEYS.forEach(function (pair) { takeOlderReleaseKey(store, pair); });
    store.era = storage.getItem(ERA);
  } catch (refused) {
    store.storage = null;  // a storage that cannot even be read keeps nothing
  }
  return store;
}
// Whether every change of this tab is in the storage.
export function keepsSheets(store) {
  return !!store.storage && store.waiting.size === 0 && store.notesWaiting.size === 0;
}
// Whether every change of this tab to one sheet is in the storage.
export function keepsSheet(store, id) {
  return !!store.storage && !store.waiting.has(id);
}
// The sheets whose changes wait for room in the storage.
export function waitingSheets(store) {
  return Array.from(store.waiting.keys());
}
// Whether, while those wait, the storage took other writes: only they do not
// fit. Where it took none since it last took everything, it keeps nothing
// (refused, or full).
export function othersFit(store) {
  return !!store.storage && store.othersFit;
}

// A time later than every change this tab has seen, so that an edit made after
// another tab's wins over it even where the two clocks tie.
function nextTime(store) {
  store.last = Math.max(store.clock(), store.last + 1);
  return store.last;
}
function noteTimes(store, sheet) {
  store.last = Math.max(store.last, latestTime(sheet));
  store.made = Math.max(store.made, sheet.made);
}
// The sheets that other tabs' changes reached since the last call, whichever
// way they came (an event, a read before a change, a merge inside a write).
export function drainChangedSheets(store) {
  const changed = store.changed;
  store.changed = new Set();
  return changed;
}
// The listed sheets whose key was deleted (release 1.2.0's removal, or another
// app's) since the last call: no tab of this release removed them, so none
// offers to bring them back unless the tabs that hear of it do.
export function drainSheetsRemovedByKey(store) {
  const removed = store.removedByKey;
  store.removedByKey = new Set();
  return removed;
}
// The list's members or order changed: worked out again when next asked for,
// and counted, so that whoever draws the list knows, whichever path changed it.
function forgetOrder(store) {
  store.order = null;
  store.listChanges++;
}
export function listChanges(store) {
  return store.listChanges;
}
// A new copy of a sheet, for a change: a copy once made is never changed.
function copyOf(store, id) {
  store.sheets[id] = mergeSheets(store.sheets[id], store.sheets[id]);
  return store.sheets[id];
}
// Whether a merge took no part of the other copy: it changed nothing.
function sameParts(kept, merged) {
  const parts = partsOf(kept);
  return partsOf(merged).every(function (part, i) { return part === parts[i]; });
}
// This tab's copy of a sheet merged with another's, where `bases` holds the
// stamps this tab's waiting changes replaced: a part the other changed since
// then, and this tab never saw, holds over the waiting change.
function mergeWaiting(ours, theirs, bases, tab) {
  const merged = mergeSheets(ours, theirs);
  if (!bases) return merged;
  const unseen = function (part) {
    const their = partOf(theirs, part);
    return !sameStamp(their, partOf(ours, part)) && !sameStamp(their, bases.get(part)) &&
      later(their, bases.get(part)) === their;
  };
  // A removal they never saw, whose copy carries no texts: where the waiting
  // changes would bring the sheet back, and this tab lacks some of its latest
  // texts, the removal is made again after them, rather than the sheet brought
  // back with texts emptied. They stay, with their texts, for whoever brings it back.
  if (bases.has('gone') && unseen('gone') && isListedSheet(merged) && !hasTexts(merged)) {
    const without = mergeSheets(merged, merged);
    bases.forEach(function (base, part) { setPart(without, part, later(partOf(theirs, part), base)); });
    if (!isListedSheet(without)) {
      merged.gone = [true, latestTime(merged) + 1, tab];
      bases.delete('gone');
      return merged;
    }
  }
  bases.forEach(function (base, part) {
    if (!unseen(part)) return;
    // Seen now: a later change here is made on it. The same value both ways
    // (two removals) is no conflict, and the later stamp stays.
    if (JSON.stringify(partOf(theirs, part)[0]) === JSON.stringify(partOf(ours, part)[0])) {
      bases.set(part, partOf(theirs, part));
      return;
    }
    setPart(merged, part, partOf(theirs, part));
    bases.delete(part);
  });
  return merged;
}
// Merges a sheet in and returns the merge; the list's order is worked out again
// where its members or their order may have changed.
function mergeIn(store, sheet) {
  noteTimes(store, sheet);
  const kept = store.sheets[sheet.id];
  const merged = kept ? mergeWaiting(kept, sheet, store.waiting.get(sheet.id), store.mark) : sheet;
  noteTimes(store, merged);
  store.sheets[sheet.id] = merged;
  if (!kept || !sameParts(kept, merged)) store.changed.add(sheet.id);
  if (!kept || isListedSheet(kept) !== isListedSheet(merged) || kept.made !== merged.made) forgetOrder(store);
  return merged;
}
// A sheet waits to be written (for its first write, or since this tab changed `part`).
// The removal's stamp is noted with the first change: a removal kept meanwhile
// holds over every waiting change of that sheet.
function noteWaiting(store, id, part) {
  if (!store.waiting.has(id)) store.waiting.set(id, new Map());
  const bases = store.waiting.get(id);
  if (part === undefined) return;
  if (!bases.has('gone')) bases.set('gone', store.sheets[id].gone);
  if (!bases.has(part)) bases.set(part, partOf(store.sheets[id], part));
}

// What the storage holds of one sheet, merged in (a storage that cannot be read
// throws); the text it holds.
function mergeStored(store, id) {
  const text = store.storage.getItem(PREFIX + id);
  const stored = readSheet(text, id);
  if (stored) mergeIn(store, stored);
  return text;
}

// Writes one sheet, merged with what another tab may have stored meanwhile,
// and any this tab could not write before. A write the storage refuses (full,
// or taken away) waits for the next one, and holds back no other: a sheet too
// large for the room left waits alone. Until then the store does not keep
// everything, and says so through `keepsSheets` and `waitingSheets`.
function writeSheet(store, id) {
  if (id !== undefined) noteWaiting(store, id);
  if (!store.storage) return;
  writeBackIfCleared(store);
  let took = false, refused = false;
  const tryWrite = function (write) {
    try {
      write();
      took = true;
    } catch (full) {
      refused = true;
    }
  };
  store.waiting.forEach(function (bases, waiting) {
    tryWrite(function () {
      const stored = mergeStored(store, waiting);
      const sheet = store.sheets[waiting];
      const text = storedText(sheet, stored);
      if (text !== stored) store.storage.setItem(PREFIX + waiting, text);  // the same text is no change
      store.waiting.delete(waiting);
    });
  });
  store.notesWaiting.forEach(function (text, key) {
    tryWrite(function () {
      store.storage.setItem(key, text);
      store.notesWaiting.delete(key);
    });
  });
  // Refused with nothing else to write: a write of nothing tells a storage that
  // is full for this sheet alone from one that takes nothing.
  if (refused && !took) tryWrite(function () { store.storage.setItem(PROBE, ''); store.storage.removeItem(PROBE); });
  if (!refused) store.othersFit = false;
  else if (took) store.othersFit = true;
}

// Every sheet this tab holds, to be written back.
function waitAll(store) {
  Object.keys(store.sheets).forEach(function (id) { noteWaiting(store, id); });
}
// Where the storage's era is not the one this tab knows, the storage was
// cleared since: every sheet this tab holds waits to be written back. Where
// there is no era, this tab begins one; where another tab began one, it is taken.
function writeBackIfCleared(store) {
  let era = null;
  try {
    era = store.storage.getItem(ERA);
  } catch (refused) {
    return;
  }
  if (era !== null && era === store.era) return;
  if (store.era !== null) {
    waitAll(store);
    store.clearsAhead++;  // its event is still to come
  }
  if (era === null) {
    era = store.mark + '-' + nextTime(store).toString(36);
    try {
      store.storage.setItem(ERA, era);
    } catch (full) {
      return;  // begun again at the next write
    }
  }
  store.era = era;
}

// Adds a sheet ({ name, fields, results }) and returns its id.
export function addSheet(store, plain, id) {
  id = makeSheet(store, plain, id);
  writeSheet(store, id);
  return id;
}
// A new sheet, waiting to be written.
function makeSheet(store, plain, id) {
  const at = nextTime(store);
  id = id || store.mark + '-' + at.toString(36);
  store.made = Math.max(store.made + 1, at);
  store.sheets[id] = {
    id: id,
    made: store.made,
    name: [plain.name, at, store.mark],
    fields: plain.fields.map(function (text) { return [text, at, store.mark]; }),
    results: [plain.results.slice(), at, store.mark],
    gone: [false, at, store.mark],
  };
  forgetOrder(store);
  noteWaiting(store, id);
  return id;
}
// What the storage holds of one sheet, merged in: another tab's write whose
// event has not come yet. A change is stamped only after this, so that it is
// later than every change the storage holds, whatever the clocks say.
export function readStoredSheet(store, id) {
  if (!store.storage) return;
  try {
    mergeStored(store, id);
  } catch (refused) {
    // A storage that cannot be read now holds nothing new for this change.
  }
}
// One part changed by this tab: 'name', a field by its number, 'results', or
// 'gone' (removed, or brought back): read, merged, stamped, written.
export function changeSheet(store, id, part, value) {
  readStoredSheet(store, id);
  const sheet = copyOf(store, id);
  const listed = isListedSheet(sheet);
  noteWaiting(store, id, part);
  setPart(sheet, part, [part === 'results' ? value.slice() : value, nextTime(store), store.mark]);
  if (listed !== isListedSheet(sheet)) forgetOrder(store);
  writeSheet(store);
}
export function removeSheet(store, id) { changeSheet(store, id, 'gone', true); }
export function bringBackSheet(store, id) { changeSheet(store, id, 'gone', false); }

// Another tab's write, from a storage event. Where this tab holds something
// newer than what was written, it writes the merge back, so that the storage
// ends with every change too.
//
// Keys this page never deletes: where one goes, someone else took it away.
// The whole storage cleared (`clear()`, which another app on the same origin
// may call) is met by writing back every sheet this tab holds. A sheet's key
// removed alone is how release 1.2.0 removed a sheet, a player's removal: it is
// taken as one, and its tombstone written.
export function takeStorageChange(store, key, json, oldJson) {
  if (key === null) {
    waitAll(store);  // whatever the era says: it may be another clear's since
    writeSheet(store);
    store.clearsAhead = Math.max(0, store.clearsAhead - 1);  // that clear heard
    return;
  }
  if (typeof key !== 'string') return;
  // The storage's era written by another tab (two tabs may make it at once: the
  // later holds), or removed alone: no clear, whose event is the key null, and
  // none to wait for. The era as it stands now (not as the event, which may be
  // older than this tab's own writes since, says) is this tab's from now on, so
  // that its next write takes no clear that no event will answer.
  if (key === ERA) {
    try {
      store.era = store.storage.getItem(ERA);
    } catch (refused) {
      store.era = json;
    }
    return;
  }
  const older = OLDER_KEYS.find(function (pair) { return pair[0] === key; });
  if (older) takeOlderReleaseKey(store, older);
  if (key.slice(0, PREFIX.length) !== PREFIX) return;
  const id = key.slice(PREFIX.length);
  // A key written again since it was removed, and listed: what it holds now
  // is the news (its writer had not heard of the removal, or brought the sheet
  // back since). Written again removed, it is the removal still.
  const removed = json === null;
  const sheet = readSheet(removed ? store.storage.getItem(key) : json, id);
  if (removed && !(sheet && isListedSheet(sheet))) {
    takeRemovedKey(store, id, oldJson);
    return;
  }
  if (!sheet) return;  // no sheet of ours
  let merged = mergeIn(store, sheet);
  // Release 1.2.0 writes no `gone`: it lists every sheet it writes, one it heard
  // of again since its removal too (its stamps know no removal, so they cannot
  // say so). Held removed here with all its texts, the sheet is listed again, a
  // change of this tab made on that news.
  if (sheet.gone === NEVER_REMOVED && !isListedSheet(merged) && hasTexts(merged)) {
    merged = copyOf(store, id);
    merged.gone = [false, nextTime(store), store.mark];
    store.changed.add(id);
    forgetOrder(store);
  }
  // The merge is written back where the storage holds less: this tab held a
  // newer part (which reads the storage again), or the key went in a clear
  // this tab found by the storage's era and has not heard of yet. A key taken
  // away otherwise is answered by its own event, to come: a removal, or a clear.
  const now = store.storage.getItem(key);
  if (now === null ? store.clearsAhead > 0 : now !== storedText(merged, now)) writeSheet(store, id);
}

// Every sheet as the storage holds it now, where its events may have been
// missed (a tab frozen in the back-forward cache hears none): taken as other
// tabs' writes. Keys gone meanwhile are taken as their events would have been:
// where the storage was cleared since, this tab writes back all it holds; else
// each sheet's key gone is a removal.
export function takeStorageAgain(store) {
  if (!store.storage) return;
  try {
    // No era at all is a clear too: where its removal alone was heard, every key
    // gone since is more likely a clear's than each a removal.
    const era = store.storage.getItem(ERA);
    if (era === null || era !== store.era) {
      if (era === null) waitAll(store);
      writeSheet(store);
      store.clearsAhead = 0;  // a tab in the cache hears no event of it
    } else {
      Object.keys(store.sheets).forEach(function (id) {
        // A sheet still waiting to be written is not stored yet.
        if (!store.waiting.has(id) && store.storage.getItem(PREFIX + id) === null) takeRemovedKey(store, id);
      });
    }
    for (let i = 0; i < store.storage.length; i++) {
      const key = store.storage.key(i);
      takeStorageChange(store, key, store.storage.getItem(key));
    }
  } catch (refused) {
    // A storage that cannot be read now has nothing new to give.
  }
}

// Release 1.2.0 removed a sheet that way, with no time: it removed the sheet
// as the storage held it then (the event's old value, or else as this tab
// holds it), so the removal is stamped just after the latest change of that
// copy, never at the moment the news came, which could order it after later
// edits made on news of the removal (that release's own, or another tab's).
function takeRemovedKey(store, id, oldJson) {
  if (!Object.prototype.hasOwnProperty.call(store.sheets, id)) return;
  if (isListedSheet(store.sheets[id])) {
    const sheet = copyOf(store, id);
    const removed = typeof oldJson === 'string' && readSheet(oldJson, id);
    sheet.gone = [true, latestTime(removed || sheet) + 1, store.mark];
    noteTimes(store, sheet);
    store.changed.add(id);
    store.removedByKey.add(id);
    forgetOrder(store);
  }
  writeSheet(store, id);
}

// What an older release wrote to its key since it was last taken, as edits of
// the sheet it became (made now where there is none yet).
function takeOlderReleaseKey(store, pair) {
  const id = pair[1];
  const text = store.storage.getItem(pair[0]);
  const taken = store.notesWaiting.has(TAKEN + id) ? store.notesWaiting.get(TAKEN + id) : store.storage.getItem(TAKEN + id);
  if (text === null) return;
  // Another tab may have made the sheet already, and not yet said so.
  mergeStored(store, id);
  const write = olderReleaseWrite(text, taken, store.sheets[id]);
  if (!write) return;
  if (write.made) {
    addSheet(store, write.made, id);
    if (!store.storage.getItem(SHOWN)) rememberShown(store, id);
  } else {
    write.edits.forEach(function (edit) { changeSheet(store, id, edit[0], edit[1]); });
    if (write.nameless && store.sheets[id].name[0] === null) changeSheet(store, id, 'name', '');
  }
  store.changed.add(id);  // another tab's change, though this tab stamps it
  // Noted with the sheet's own writes: taken again, it would undo later edits.
  store.notesWaiting.set(TAKEN + id, text);
  writeSheet(store);
}

// The changes waiting for room, as the tab's history entry carries them, so that
// a reload or a reopened tab takes them up with their stamps, never stamped
// again: [[id, the sheet's text with its texts, [[part, the stamp it replaced], …]], …].
// A change makes a new copy of its sheet, so each copy's text is written once:
// where nothing is kept (from disk), every sheet waits, and a key changes one.
const textOfCopy = new WeakMap();
export function waitingChanges(store) {
  return Array.from(store.waiting, function (pair) {
    const sheet = store.sheets[pair[0]];
    if (!textOfCopy.has(sheet)) textOfCopy.set(sheet, JSON.stringify(sheet));
    return [pair[0], textOfCopy.get(sheet), Array.from(pair[1])];
  });
}
// A history entry's waiting changes (anything a page wrote there, checked) taken
// up as this tab's own, merged with what the storage holds meanwhile, and written.
export function takeWaitingChanges(store, changes) {
  if (!Array.isArray(changes)) return;
  changes.forEach(function (change) {
    if (!Array.isArray(change) || change.length !== 3 || typeof change[0] !== 'string') return;
    const id = change[0];
    const ours = readSheet(change[1], id);
    const bases = Array.isArray(change[2]) && change[2].every(function (pair) {
      return Array.isArray(pair) && pair.length === 2 && isPartName(pair[0]) && isPart(pair[1], isAny);
    }) ? new Map(change[2]) : null;
    if (!ours || !bases) return;
    // The entry's copy is this tab's own; what the storage held is merged into it.
    const stored = store.sheets[id];
    store.sheets[id] = ours;
    const waiting = store.waiting.get(id) || new Map();
    bases.forEach(function (base, part) { if (!waiting.has(part)) waiting.set(part, base); });
    store.waiting.set(id, waiting);
    if (stored) mergeIn(store, stored); else noteTimes(store, ours);
    forgetOrder(store);
  });
  writeSheet(store);
}

// The listed sheets' ids in the order they were made, worked out again only
// when a sheet comes or goes.
export function listSheets(store) {
  if (!store.order) {
    store.order = Object.keys(store.sheets).map(function (id) { return store.sheets[id]; })
      .filter(isListedSheet).sort(function (a, b) {
        return a.made - b.made || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
      }).map(function (sheet) { return sheet.id; });
  }
  return store.order;
}
// Whether this tab holds every text of a sheet, so that it can bring it back whole.
export function holdsTexts(store, id) {
  return hasTexts(store.sheets[id]);
}
export function isListed(store, id) {
  return Object.prototype.hasOwnProperty.call(store.sheets, id) && isListedSheet(store.sheets[id]);
}
// A sheet's texts as a player sees them, { name, fields, results }, removed or not; null for none.
export function plainSheet(store, id) {
  return Object.prototype.hasOwnProperty.call(store.sheets, id) ? plainOf(store.sheets[id]) : null;
}
// A listed sheet with this name and these texts, or null.
export function findSheet(store, name, fields) {
  const texts = linkedTexts({ name: name, fields: fields });
  const found = listSheets(store).find(function (id) { return linkedTexts(plainOf(store.sheets[id])) === texts; });
  return found || null;
}
// What tells a sheet from a link apart from the others (its name and ten texts),
// and one from a backup file (its results too).
function linkedTexts(plain) { return JSON.stringify([plain.name, plain.fields]); }
function backedUpTexts(plain) { return JSON.stringify([plain.name, plain.fields, plain.results]); }
// Adds each sheet that no listed sheet, nor one before it here, matches in
// `textsOf`, as `complete` makes it ({ name, fields, results }), and writes them
// together: a file or a paste of thousands costs as many writes, each tried
// once, where one write a sheet would try every sheet still waiting for room
// again. The ids added, in order.
function addSheetsNotListed(store, sheets, textsOf, complete) {
  const listed = new Set(listSheets(store).map(function (id) { return textsOf(plainOf(store.sheets[id])); }));
  const added = [];
  sheets.forEach(function (sheet) {
    const texts = textsOf(sheet);
    if (listed.has(texts)) return;
    listed.add(texts);
    added.push(makeSheet(store, complete ? complete(sheet) : sheet));
  });
  writeSheet(store);
  return added;
}
// Sheets from links ({ name, fields }), each added unless a listed sheet has its
// name and ten texts (the rule of a sheet's link), with the results `resultsOf`
// gives its texts, or none: the ids added.
export function addLinkedSheets(store, sheets, resultsOf) {
  return addSheetsNotListed(store, sheets, linkedTexts, function (sheet) {
    return { name: sheet.name, fields: sheet.fields, results: resultsOf ? resultsOf(sheet.fields) : ['', ''] };
  });
}

export function shownLast(store) {
  try {
    const id = store.storage && store.storage.getItem(SHOWN);
    return id && isListed(store, id) ? id : null;
  } catch (refused) {
    return null;
  }
}
export function rememberShown(store, id) {
  try {
    if (store.storage) store.storage.setItem(SHOWN, id);
  } catch (full) {
    // Which sheet was shown is no sheet: the plain address opens the first.
  }
}

// Adds a backup's sheets but those listed already, unchanged (name, texts and
// results), and those twice in the file. Returns the ids added, in the file's order.
export function addBackup(store, sheets) {
  return addSheetsNotListed(store, sheets, backedUpTexts);
}
