// The WebAssembly module's answers for rows of field texts, through the page's own
// calls into it (web/core_calls.js), in the lines of tests/web/core_rows.cpp.
//   node module_rows.mjs CORE_MJS CORE_WASM < rows
import fs from 'fs';
import path from 'path';
import { pathToFileURL } from 'url';
import { resultsOf, hintOf } from '../../web/core_calls.js';

const { startCore } = await import(pathToFileURL(path.resolve(process.argv[2])).href);

// UTF-16LE code units as they stand, a lone surrogate too.
function texts(line) {
  return line.split(',').map(function (hex) { return Buffer.from(hex, 'hex').toString('utf16le'); });
}
function hex(text) {
  let out = '';
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    out += (c & 0xff).toString(16).padStart(2, '0') + (c >> 8).toString(16).padStart(2, '0');
  }
  return out;
}

startCore(fs.readFileSync(process.argv[3])).then(function (core) {
  const lines = fs.readFileSync(0, 'utf8').split('\n').filter(function (line) { return line !== ''; });
  const names = texts(lines[0]);
  const out = [];
  for (const line of lines.slice(1)) {
    const fields = texts(line);
    const row = resultsOf(core, fields).map(hex);
    for (let i = 0; i < 9; i++) row.push(hex(hintOf(core, names[i], fields[1 + i])));
    out.push(row.join(','));
  }
  process.stdout.write(out.join('\n') + '\n');
});
