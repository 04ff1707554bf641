'use strict';
// The page's side of the calculator: it reads the fields, hands their texts to
// the C++ core as they stand and shows what the core answers. Results change
// only on a press of OBLICZ (a click or tap, Space or Enter on the button, or
// Enter in a field, the way web forms are sent); typing never calculates.
(function () {
  // The script stands in the page's head, so the module is decoded and compiled
  // while the browser is still reading the form; the form is wired up once read.
  const base64 = atob(KALK_WASM);
  const wasm = new Uint8Array(base64.length);
  for (let i = 0; i < base64.length; i++) wasm[i] = base64.charCodeAt(i);
  const coreReady = KalkulatorCore({ wasmBinary: wasm });
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire); else wire();
  window.addEventListener('load', keepOffline);

  // Where the page comes from a web host and names its manifest, the site's
  // service worker keeps its files for offline use. Opened from disk, or where
  // the browser has no workers or refuses them, the page works as it is.
  function keepOffline() {
    if (location.protocol === 'file:' || !('serviceWorker' in navigator)) return;
    if (!document.querySelector('link[rel="manifest"]')) return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function () {});
  }

  // The browser's storage on this device, or null. From disk every file would
  // share it with every other file, so nothing is kept there.
  function deviceStorage() {
    if (location.protocol === 'file:') return null;
    try {
      return window.localStorage;
    } catch (refused) {
      return null;
    }
  }

  function wire() {
    const form = document.getElementById('calculator');
    const level = document.getElementById('level');
    const attributes = [];
    for (let i = 0; i < 9; i++) attributes.push(document.getElementById('a' + i));
    const fields = [level].concat(attributes);
    const total = document.getElementById('total');
    const sum = document.getElementById('sum');
    const announce = document.getElementById('announce');
    const storage = deviceStorage();
    const keptName = 'kalkulator-treningu';

    let core = null;         // the WebAssembly module, once it is ready
    let waitingPress = null; // the texts of a press made before that

    // What was typed and the results of the last press, exactly as they are.
    function keep() {
      if (!storage) return;
      const kept = { fields: fields.map(function (field) { return field.value; }), results: [total.value, sum.value] };
      try {
        storage.setItem(keptName, JSON.stringify(kept));
      } catch (full) {
        // A full or refused storage: the page works on, keeping nothing.
      }
    }
    function texts(list, count) {
      return Array.isArray(list) && list.length === count &&
        list.every(function (text) { return typeof text === 'string'; });
    }
    function restore() {
      let kept = null;
      try {
        kept = storage && JSON.parse(storage.getItem(keptName));
      } catch (unreadable) {
        return;
      }
      if (!kept || !texts(kept.fields, fields.length) || !texts(kept.results, 2)) return;
      fields.forEach(function (field, i) { field.value = kept.fields[i]; });
      total.value = kept.results[0];
      sum.value = kept.results[1];
    }

    // Texts cross into the module as UTF-16 code units, each with its length.
    function put(text) {
      const at = core._kalk_text_buffer(text.length) >> 1;
      const units = core.HEAPU16;
      for (let i = 0; i < text.length; i++) units[at + i] = text.charCodeAt(i);
    }
    function answer(length) {
      const at = core._kalk_answer() >> 1;
      return String.fromCharCode.apply(null, core.HEAPU16.subarray(at, at + length));
    }
    function labelOf(field) {
      return document.querySelector('label[for="' + field.id + '"]').textContent;
    }

    function calculate(texts) {
      texts.forEach(function (text, field) {
        put(text);
        core._kalk_set_field(field, text.length);
      });
      core._kalk_calculate();
      total.value = answer(core._kalk_result(0));
      sum.value = answer(core._kalk_result(1));
      announce.textContent = labelOf(total) + ' ' + total.value + '. ' + labelOf(sum) + ' ' + sum.value + '.';
      keep();
    }

    // The texts are taken at the press; a press made before the module is ready
    // is calculated as soon as it is.
    function press() {
      const texts = fields.map(function (field) { return field.value; });
      if (core) calculate(texts); else waitingPress = texts;
    }

    // The hint of an attribute field: the window's tooltip text, from the same C++.
    function updateHint(field) {
      if (!core) return;
      const name = labelOf(field);
      put(name + field.value);
      const hint = document.getElementById(field.getAttribute('aria-describedby'));
      hint.textContent = answer(core._kalk_hint(name.length, field.value.length));
    }
    function showHint(field, show) {
      const hint = document.getElementById(field.getAttribute('aria-describedby'));
      if (show) {
        updateHint(field);
        hint.style.top = field.offsetTop + field.offsetHeight + 2 + 'px';
      }
      hint.hidden = !show || !core;
    }

    restore();
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      press();
    });
    // Every field's text is kept as it changes; the results only change on a press.
    form.addEventListener('input', keep);
    attributes.forEach(function (field) {
      let hovered = false;
      field.addEventListener('focus', function () { showHint(field, true); });
      field.addEventListener('blur', function () { showHint(field, hovered); });
      field.addEventListener('mouseenter', function () {
        hovered = true;
        showHint(field, true);
      });
      field.addEventListener('mouseleave', function () {
        hovered = false;
        showHint(field, document.activeElement === field);
      });
      // The hint follows the text while it shows; the results do not.
      field.addEventListener('input', function () { updateHint(field); });
      // Esc only puts a shown hint away, as a tooltip's Esc does.
      field.addEventListener('keydown', function (event) {
        if (event.key === 'Escape') showHint(field, false);
      });
    });

    // A press made while the module was on its way is answered first, the hints after.
    coreReady.then(function (module) {
      core = module;
      if (waitingPress) {
        calculate(waitingPress);
        waitingPress = null;
      }
      attributes.forEach(updateHint);
      const open = attributes.filter(function (field) {
        return document.activeElement === field || field.matches(':hover');
      });
      open.forEach(function (field) { showHint(field, true); });
    });
  }
})();
