// What releases before this one left, read as they meant it: the keys of
// releases 1.1.0 and earlier, which kept one sheet (and the one a link's sheet
// replaced), and the history entries of releases 1.2.0 and 1.3.0. (Release 1.2.0's
// sheets, stored without a removal's part, are records of their own kind:
// sheet_record.js reads them; it removed a sheet by deleting its key, which the
// store takes as a removal.)
import { FIELD_COUNT, asFieldHolds, hasTexts, isListedSheet, isTexts, sameStamp, sameTexts } from './sheet_record.js';

// Each older key with the sheet it became. Such a release may still be open in
// another tab, or served at another path of the origin, and write there: the
// keys stay, and what was last taken from each is noted under TAKEN, so that a
// later write there is taken as an edit of its sheet.
export const OLDER_KEYS = [['kalkulator-treningu', 'dawna'], ['kalkulator-treningu-poprzednia', 'dawna-poprzednia']];
export const TAKEN = 'kalkulator-treningu-wczytano-';

// What an older release's key holds (`text`), against what was taken from it
// last (`taken`, its text, or null) and the sheet it became as this tab holds it
// (`kept`, or none yet): null where there is nothing new; else the sheet to make,
// { made: { name, fields, results } }, or the edits to make of it, { edits:
// [[part, value], …], nameless }, `nameless` where the sheet comes back whole
// and is to get an empty name if it has none.
export function olderReleaseWrite(text, taken, kept) {
  const sheet = olderSheet(text);
  if (!sheet || text === taken) return null;
  if (!kept) return { made: { name: '', fields: sheet.fields, results: sheet.results } };
  const before = olderSheet(taken) || textsAsMade(kept);
  // Written onto a removed sheet whose texts this tab does not hold, the old
  // release's copy brings it back whole, as that release shows it (it has no
  // name): its changed texts alone would bring it back with the others empty.
  const whole = !isListedSheet(kept) && !hasTexts(kept);
  const edits = [];
  sheet.fields.forEach(function (value, i) {
    if (whole || (before.fields[i] !== null && value !== before.fields[i])) edits.push([i, value]);
  });
  if (whole || (before.results !== null && !sameTexts(sheet.results, before.results))) edits.push(['results', sheet.results]);
  return { edits: edits, nameless: whole };
}
// Where no note says what was taken (release 1.2.0 took the key and deleted it,
// and release 1.1.0, still open, wrote it again), the sheet's texts as it was
// made from the key: those still stamped as made; a text changed since is
// unknown (null), and the change made since holds over the old copy's.
function textsAsMade(sheet) {
  const madeAt = [sheet.name, sheet.results].concat(sheet.fields).reduce(function (first, part) {
    return part[1] < first[1] ? part : first;
  });
  const asMade = function (part) { return sameStamp(part, madeAt) ? part[0] : null; };
  return { fields: sheet.fields.map(asMade), results: asMade(sheet.results) };
}
function olderSheet(text) {
  let sheet = null;
  try {
    sheet = JSON.parse(text);
  } catch (unreadable) {
    return null;
  }
  const good = sheet && isTexts(sheet.fields, FIELD_COUNT) && isTexts(sheet.results, 2);
  return good ? { fields: sheet.fields.map(asFieldHolds), results: sheet.results } : null;
}

// Whether a history entry is an older release's: this release's carries the
// changes waiting for room (`zmiany`).
export function isOlderEntry(entry) {
  return !Array.isArray(entry.zmiany);
}
// The edits an older release's history entry stands for, at a reload of its tab
// after the update, where its sheet (`kept`, { name, fields } as kept here) is
// kept: [[part, text], …] of the address's sheet (`link`). Release 1.3.0's entry
// named the parts changed while nothing was kept (`czesci`): those, where they
// differ. Release 1.2.0's named none: at a reload it showed the kept sheet and
// left the address's copy, which may be older than every kept change: none.
export function olderEntryEdits(entry, link, kept) {
  if (!Array.isArray(entry.czesci)) return [];
  const named = function (part) { return entry.czesci.indexOf(part) >= 0; };
  const edits = [];
  link.fields.map(asFieldHolds).forEach(function (text, i) { if (named(i) && text !== kept.fields[i]) edits.push([i, text]); });
  const name = asFieldHolds(link.name);
  if (named('name') && name !== kept.name) edits.push(['name', name]);
  return edits;
}
