// The backup file: every listed sheet's name, texts and results, in order, as
// JSON with the format's name and version, which "Zapisz karty do pliku" writes
// and "Wczytaj karty z pliku" reads.
import { asFieldHolds, isPlain } from './sheet_record.js';

const FORMAT = 'kalkulator-treningu-karty';
const FORMAT_VERSION = 1;

// The file's text for the sheets ([{ name, fields, results }]).
export function backupText(sheets) {
  return JSON.stringify({ format: FORMAT, version: FORMAT_VERSION, sheets: sheets }, null, 1) + '\n';
}
// The sheets of a backup file's text, { sheets }, each text as a field holds
// it, or { problem } where it is 'broken' (no JSON, or not sheets as written),
// 'foreign' (another program's JSON) or 'newer' (a format this page does not
// know yet).
export function readBackup(text) {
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
