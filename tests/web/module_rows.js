'use strict';
// The WebAssembly module's answers for rows of field texts, through the same C
// interface the page uses, in the lines of tests/web/core_rows.cpp.
//   node module_rows.js CORE_JS CORE_WASM < rows
const fs = require('fs');
const path = require('path');
const KalkulatorCore = require(path.resolve(process.argv[2]));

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

KalkulatorCore({ wasmBinary: fs.readFileSync(process.argv[3]) }).then(function (core) {
  function put(text) {
    const at = core._kalk_text_buffer(text.length) >> 1;
    const units = core.HEAPU16;  // after the call: the memory may have grown for the text
    for (let i = 0; i < text.length; i++) units[at + i] = text.charCodeAt(i);
  }
  function answer(length) {
    const at = core._kalk_answer() >> 1;
    return String.fromCharCode.apply(null, core.HEAPU16.subarray(at, at + length));
  }
  const lines = fs.readFileSync(0, 'utf8').split('\n').filter(function (line) { return line !== ''; });
  const names = texts(lines[0]);
  const out = [];
  for (const line of lines.slice(1)) {
    const fields = texts(line);
    fields.forEach(function (text, field) {
      put(text);
      core._kalk_set_field(field, text.length);
    });
    core._kalk_calculate();
    const row = [hex(answer(core._kalk_result(0))), hex(answer(core._kalk_result(1)))];
    for (let i = 0; i < 9; i++) {
      put(names[i] + fields[1 + i]);
      row.push(hex(answer(core._kalk_hint(names[i].length, fields[1 + i].length))));
    }
    out.push(row.join(','));
  }
  process.stdout.write(out.join('\n') + '\n');
});
