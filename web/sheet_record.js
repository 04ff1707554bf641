// A sheet's record, as tabs keep it and merge it, with no storage: its parts
// (its name, each of its ten texts, the results of its last press, and whether it
// is removed) are last-writer-wins registers, [value, time, mark]: each carries
// the time it was last changed and the mark of the tab that changed it, and of
// two copies of a part the later holds, at the same time the greater mark. The
// times come from each tab's hybrid logical clock (the store's `nextTime`): the
// device's time, or one millisecond past the latest seen. A removal is such a
// register too, `gone`, a tombstone: the sheet stays, marked removed, listed
// again by any later change. Two copies of a sheet merge part by part, in any
// order, to the same sheet.
export const FIELD_COUNT = 10;
// Release 1.2.0 wrote sheets without the removal's part: never removed.
export const NEVER_REMOVED = [false, 0, ''];

// A part: [value, time, tab]. Of two, the later; at the same time, the greater
// tab; of two copies of one change, the one that still holds its text.
export function later(a, b) {
  if (a[1] !== b[1]) return a[1] > b[1] ? a : b;
  if (a[2] !== b[2]) return a[2] > b[2] ? a : b;
  return a[0] === null ? b : a;
}
export function sameStamp(a, b) {
  return a[1] === b[1] && a[2] === b[2];
}
export const TEXT_PARTS = ['name', 'results', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9];
export function partOf(sheet, part) {
  return typeof part === 'number' ? sheet.fields[part] : sheet[part];
}
export function setPart(sheet, part, value) {
  if (typeof part === 'number') sheet.fields[part] = value; else sheet[part] = value;
}
// All thirteen parts, in one order.
export function partsOf(sheet) {
  return [sheet.name, sheet.results, sheet.gone].concat(sheet.fields);
}
// The time of the sheet's latest change.
export function latestTime(sheet) {
  return Math.max.apply(null, partsOf(sheet).map(function (part) { return part[1]; }));
}
export function mergeSheets(a, b) {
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
export function isListedSheet(sheet) {
  if (!sheet.gone[0]) return true;
  return [sheet.name, sheet.results].concat(sheet.fields).some(function (part) {
    return later(part, sheet.gone) === part;
  });
}

// What a text field makes of a text: it drops line breaks.
export function asFieldHolds(text) {
  return text.replace(/[\r\n]/g, '');
}

export function isTexts(list, count) {
  return Array.isArray(list) && list.length === count &&
    list.every(function (text) { return typeof text === 'string'; });
}
// A time as a clock gives it: a whole number of milliseconds before the last
// day a Date can name. One at that day or past it (1e300), which no clock
// gives (another app's record, a damaged file), would pin every later change
// at or past the limit, where every reader refuses it: edits shown, never kept.
const LAST_TIME = 8.64e15;
function isTime(time) {
  return Number.isSafeInteger(time) && time >= 0 && time < LAST_TIME;
}
export function isPart(part, isValue) {
  return Array.isArray(part) && part.length === 3 && isValue(part[0]) && isTime(part[1]) &&
    typeof part[2] === 'string';
}
// A text part of a removed sheet may be stored without its text (null).
function isText(value) { return typeof value === 'string' || value === null; }
function isResults(value) { return isTexts(value, 2) || value === null; }
function isFlag(value) { return typeof value === 'boolean'; }
export function isAny() { return true; }
// A part's name: 'name', 'results', 'gone', or a field's number.
export function isPartName(part) {
  return TEXT_PARTS.indexOf(part) >= 0 || part === 'gone';
}
// A stored sheet as written by this page (or release 1.2.0), or null; always
// built afresh, so that two equal sheets write the same text.
export function readSheet(json, id) {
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
// A text let go with its removal reads as an empty one.
export function plainOf(sheet) {
  return {
    name: sheet.name[0] || '',
    fields: sheet.fields.map(function (part) { return part[0] || ''; }),
    results: sheet.results[0] ? sheet.results[0].slice() : ['', ''],
  };
}
export function hasTexts(sheet) {
  return TEXT_PARTS.every(function (part) { return partOf(sheet, part)[0] !== null; });
}
// The sheet as the storage keeps it, written over `stored` (its text there, or
// null): a removed one without the texts the storage held already. A change the
// storage never held keeps its text: the tab that removed the sheet never saw
// it, and may bring the sheet back; the next write lets it go.
function storedForm(sheet, stored) {
  if (isListedSheet(sheet)) return sheet;
  const before = stored ? readSheet(stored, sheet.id) : null;
  const bare = { id: sheet.id, made: sheet.made, name: null, fields: sheet.fields.slice(), results: null, gone: sheet.gone };
  TEXT_PARTS.forEach(function (part) {
    const kept = partOf(sheet, part);
    const held = !before || sameStamp(partOf(before, part), kept);
    setPart(bare, part, held ? [null, kept[1], kept[2]] : kept);
  });
  return bare;
}
export function storedText(sheet, stored) {
  return JSON.stringify(storedForm(sheet, stored));
}
export function isPlain(sheet) {
  return sheet !== null && typeof sheet === 'object' && typeof sheet.name === 'string' &&
    isTexts(sheet.fields, FIELD_COUNT) && isTexts(sheet.results, 2);
}
export function sameTexts(a, b) {
  return a.length === b.length && a.every(function (text, i) { return text === b[i]; });
}
