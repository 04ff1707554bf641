// The page's calls into the C++ core in WebAssembly (web/core_exports.cpp): texts
// cross into the module as UTF-16 code units, each with its length, and its
// answers come back the same way.
function put(core, text) {
  const at = core._kalk_text_buffer(text.length) >> 1;
  const units = core.HEAPU16;
  for (let i = 0; i < text.length; i++) units[at + i] = text.charCodeAt(i);
}
function answer(core, length) {
  const at = core._kalk_answer() >> 1;
  return String.fromCharCode.apply(null, core.HEAPU16.subarray(at, at + length));
}
// The two results of a press on the ten texts, as OBLICZ shows them.
export function resultsOf(core, texts) {
  texts.forEach(function (text, field) {
    put(core, text);
    core._kalk_set_field(field, text.length);
  });
  core._kalk_calculate();
  return [answer(core, core._kalk_result(0)), answer(core, core._kalk_result(1))];
}
// An attribute field's hint, the window's tooltip text, from its label and its text.
export function hintOf(core, name, text) {
  put(core, name + text);
  return answer(core, core._kalk_hint(name.length, text.length));
}
