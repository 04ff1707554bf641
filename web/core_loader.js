// Starts the core: compiles and instantiates the WebAssembly module given as
// bytes, runs its static constructors, and hands over its C interface under the
// names the page uses, with its memory as 16-bit units. The module is built
// standalone, so this is all the loading it needs: it asks for nothing but a
// way to stop, which only a broken core would take, and a word when its memory
// grows, which the view below notices by itself.
export function startCore(binary) {
  const imports = {
    wasi_snapshot_preview1: { proc_exit: function (code) { throw new Error('the core stopped: ' + code); } },
    env: { emscripten_notify_memory_growth: function () {} },
  };
  return WebAssembly.instantiate(binary, imports).then(function (result) {
    const exports = result.instance.exports;
    exports._initialize();
    let units = new Uint16Array(exports.memory.buffer);
    return {
      _kalk_text_buffer: exports.kalk_text_buffer,
      _kalk_set_field: exports.kalk_set_field,
      _kalk_calculate: exports.kalk_calculate,
      _kalk_result: exports.kalk_result,
      _kalk_hint: exports.kalk_hint,
      _kalk_answer: exports.kalk_answer,
      get HEAPU16() {
        if (units.buffer !== exports.memory.buffer) units = new Uint16Array(exports.memory.buffer);
        return units;
      },
    };
  });
}
