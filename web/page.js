'use strict';
// The page's side of the calculator: it reads the fields, hands their texts to
// the C++ core as they stand and shows what the core answers. Results change
// only on a press of OBLICZ (a click or tap, Space or Enter on the button, or
// Enter in a field, the way web forms are sent); typing never calculates.
(function () {
  if (goToFolderAddress()) return;
  // The script stands in the page's head, so the module is decoded and compiled
  // while the browser is still reading the form; the form is wired up once read
  // (at the end of this script, once everything it reads is defined).
  const base64 = atob(KALK_WASM);
  const wasm = new Uint8Array(base64.length);
  for (let i = 0; i < base64.length; i++) wasm[i] = base64.charCodeAt(i);
  const coreReady = KalkulatorCore({ wasmBinary: wasm });

  // A host may serve the site's folder at its address without the closing
  // slash, where the page's relative addresses (its worker, its manifest, its
  // icons) miss: the page goes on to the address with the slash, keeping the
  // sheet in its fragment. True when it goes.
  function goToFolderAddress() {
    if (!/^https?:$/.test(location.protocol) || !document.querySelector('link[rel="manifest"]')) return false;
    const path = location.pathname;
    if (/\/$/.test(path) || /\.[^/]*$/.test(path)) return false;  // a folder's address, or a file's
    location.replace(path + '/' + location.search + location.hash);
    return true;
  }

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

  // A sheet as a link: the page's address, then "#karta=" and the ten field
  // texts, comma-separated. A fragment never goes to the host. Each text keeps
  // letters, digits and - . _ ~ $ as they are and carries every other character
  // as the percent-encoded bytes of its UTF-8 (a lone surrogate as its own
  // three bytes), so any text comes back exactly and an ordinary sheet reads as
  // it is: #karta=12,10,10,10,10,10,10,10,10,10.
  const LINK_MARK = '#karta=';
  // Chat programs, forums and Markdown leave punctuation at a link's end out of
  // the link. Where the last text would end the link with anything but a letter
  // or a digit (it is empty, or ends in . ~ _ - $), the link ends with this part.
  const LINK_END = 'koniec';
  // Longer links are cut or refused by chat programs and older browsers.
  const LINK_LIMIT = 2000;
  // A fragment longer than this is not a sheet of ours: nothing is read from it.
  const FRAGMENT_LIMIT = 65536;
  // How long a status line waits, once emptied, to be heard as new (longer while
  // the page has just loaded and screen readers are still reading it).
  const SAY_DELAY_MS = 100;
  const LOAD_SAY_DELAY_MS = 500;

  function encodeText(text) {
    let out = '';
    for (let i = 0; i < text.length; i++) {
      let c = text.charCodeAt(i);
      if (/[A-Za-z0-9\-._~$]/.test(text[i])) {
        out += text[i];
        continue;
      }
      const next = text.charCodeAt(i + 1);
      if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
        i++;
      }
      const bytes = c < 0x80 ? [c]
        : c < 0x800 ? [0xC0 | c >> 6, 0x80 | c & 63]
          : c < 0x10000 ? [0xE0 | c >> 12, 0x80 | c >> 6 & 63, 0x80 | c & 63]
            : [0xF0 | c >> 18, 0x80 | c >> 12 & 63, 0x80 | c >> 6 & 63, 0x80 | c & 63];
      bytes.forEach(function (b) { out += '%' + (b < 16 ? '0' : '') + b.toString(16).toUpperCase(); });
    }
    return out;
  }
  function sheetFragment(texts) {
    const fragment = LINK_MARK + texts.map(encodeText).join(',');
    return /[A-Za-z0-9]$/.test(fragment) ? fragment : fragment + ',' + LINK_END;
  }

  // The text of one part of a link, or null where it is not one this page makes:
  // a broken escape or bytes that are no character.
  function decodeText(part) {
    let out = '';
    for (let i = 0; i < part.length;) {
      if (part[i] !== '%') {
        out += part[i++];
        continue;
      }
      const lead = byteAt(part, i);
      const length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
        : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
      if (!length) return null;
      let c = length === 1 ? lead : lead & (0xFF >> (length + 1));
      for (let k = 1; k < length; k++) {
        const b = part[i + 3 * k] === '%' ? byteAt(part, i + 3 * k) : -1;
        if ((b & 0xC0) !== 0x80) return null;
        c = c << 6 | b & 63;
      }
      if (c < [0, 0, 0x80, 0x800, 0x10000][length] || c > 0x10FFFF) return null;  // overlong or beyond Unicode
      out += c < 0x10000 ? String.fromCharCode(c)
        : String.fromCharCode(0xD800 + (c - 0x10000 >> 10), 0xDC00 + (c - 0x10000 & 0x3FF));
      i += 3 * length;
    }
    return out;
  }
  function byteAt(text, at) {
    const hex = text.substr(at + 1, 2);
    return /^[0-9A-Fa-f]{2}$/.test(hex) ? parseInt(hex, 16) : -1;
  }

  // The ten texts of a sheet's link; null for a fragment of another kind, and
  // false for one that means to be a sheet but is not a good one.
  function sheetOf(fragment) {
    if (fragment.slice(0, LINK_MARK.length) !== LINK_MARK) return null;
    if (fragment.length > FRAGMENT_LIMIT) return false;
    const parts = fragment.slice(LINK_MARK.length).split(',');
    if (parts.length === 11 && parts[10] === LINK_END) parts.pop();
    const texts = parts.map(decodeText);
    return texts.length === 10 && texts.every(function (text) { return text !== null; }) ? texts : false;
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
    // The sheet that a sheet from a link replaced on this device, to bring back.
    const previousName = 'kalkulator-treningu-poprzednia';
    const shareButton = document.getElementById('share');
    const pressButton = document.getElementById('press');
    const restoreButton = document.getElementById('restore');
    const sheetStatus = document.getElementById('sheet-status');

    let core = null;         // the WebAssembly module, once it is ready
    let waitingPress = null; // the texts of a press made before that
    // Which sheet the fields show: the device's own ('own'), or a link's, which
    // is only looked at ('link'): the device's sheet stays kept until the player
    // edits this one or presses OBLICZ.
    let showing = 'own';

    function fieldTexts() {
      return fields.map(function (field) { return field.value; });
    }
    function shown() {
      return { fields: fieldTexts(), results: [total.value, sum.value] };
    }
    function store(name, sheet) {
      if (!storage) return;
      try {
        if (sheet) storage.setItem(name, JSON.stringify(sheet)); else storage.removeItem(name);
      } catch (full) {
        // A full or refused storage: the page works on, keeping nothing.
      }
    }
    function texts(list, count) {
      return Array.isArray(list) && list.length === count &&
        list.every(function (text) { return typeof text === 'string'; });
    }
    function stored(name) {
      let sheet = null;
      try {
        sheet = storage && JSON.parse(storage.getItem(name));
      } catch (unreadable) {
        return null;
      }
      return sheet && texts(sheet.fields, fields.length) && texts(sheet.results, 2) ? sheet : null;
    }
    // A live region is heard when its text changes once screen readers know it:
    // a text put in while the page loads, or the same text again, may go
    // unheard. So the region is emptied, and the text goes in a moment later,
    // after the page has loaded. A link in it is a link, read by its sheet's
    // texts rather than their percent codes.
    let sayTimer = 0;
    let saying = 0;  // the last message asked for: an older one waiting for the load is dropped
    function say(text, link) {
      const message = ++saying;
      clearTimeout(sayTimer);
      sheetStatus.textContent = '';
      if (!text) return;
      const delay = document.readyState === 'complete' ? SAY_DELAY_MS : LOAD_SAY_DELAY_MS;
      sayTimer = setTimeout(function () {
        if (document.readyState !== 'complete') {
          window.addEventListener('load', function () {
            if (message === saying) say(text, link);
          }, { once: true });
          return;
        }
        sheetStatus.textContent = text;
        if (link) sheetStatus.appendChild(linkElement(link));
      }, delay);
    }
    function linkElement(link) {
      const a = document.createElement('a');
      a.href = link;
      try {
        a.textContent = decodeURI(link);
      } catch (notText) {
        a.textContent = link;  // a lone surrogate's bytes are no text
      }
      return a;
    }
    // The address without the link's sheet, so that a reload opens the device's.
    function dropLink() {
      try {
        history.replaceState(null, '', location.href.split('#')[0]);
      } catch (refused) {
        // A page from disk may not rewrite its address; it keeps nothing anyway.
      }
    }
    function offerRestore(label) {
      restoreButton.textContent = label;
      const hide = !storage || !label;
      // A button that hides with the focus hands it on to its neighbour, so that
      // the focus never drops to the page's body.
      if (hide && document.activeElement === restoreButton) (shareButton.hidden ? pressButton : shareButton).focus();
      restoreButton.hidden = hide;
    }
    function offerPrevious() {
      offerRestore(stored(previousName) ? 'Przywróć poprzednią kartę' : '');
    }

    // The one place that puts a sheet in the fields: the device's own or a
    // restored one with the results kept beside it, or a link's (results null),
    // whose results are worked out as by a press. A press still waiting for the
    // module belonged to the sheet shown before, and is dropped. A field may not
    // hold a text as given (it drops a line break): the sheet is what the fields
    // hold, and a link's results are those of the texts shown.
    function showSheet(kind, sheetTexts, results) {
      waitingPress = null;
      showing = kind;
      fields.forEach(function (field, i) { field.value = sheetTexts[i]; });
      total.value = results ? results[0] : '';
      sum.value = results ? results[1] : '';
      attributes.forEach(updateHint);
      if (!results) calculateWhenReady(fieldTexts());
    }
    // The device's kept sheet, or the starting one where none is kept.
    function showOwn() {
      const own = stored(keptName);
      showSheet('own', own ? own.fields : fields.map(function (field) { return field.defaultValue; }),
        own ? own.results : ['', '']);
      offerPrevious();
    }

    // The first edit or press of a sheet from a link makes it the device's sheet;
    // the one it replaces is kept to bring back.
    function makeLinkMine() {
      showing = 'own';
      const own = stored(keptName);
      store(previousName, own);
      dropLink();
      if (storage) {
        say(own ? 'Karta z linku jest teraz Twoją kartą na tym urządzeniu. Poprzednią możesz przywrócić.'
          : 'Karta z linku jest teraz Twoją kartą na tym urządzeniu.');
      }
      offerPrevious();
    }
    // What was typed and the results of the last press, exactly as they are.
    function keep() {
      if (showing === 'link') makeLinkMine();
      store(keptName, shown());
    }

    // The sheet that the address names: a link's, looked at; the device's own
    // where the address carries none and a link's was shown (back from a link in
    // the history); a broken link changes nothing and says so.
    let brokenLinkSaid = false;
    function followAddress() {
      const sheet = sheetOf(location.hash);
      const brokenBefore = brokenLinkSaid;
      brokenLinkSaid = sheet === false;
      if (sheet === false) {
        say('Ten link nie niesie poprawnej karty, więc pola zostały bez zmian.');
        return;
      }
      if (sheet === null) {
        if (showing === 'link') {
          showOwn();
          say('');
        } else if (brokenBefore) {
          say('');  // the message was about the address before
        }
        return;
      }
      showSheet('link', sheet, null);
      say(storage ? 'To karta z linku. Twoja karta na tym urządzeniu się nie zmieniła; zmień pole albo naciśnij ' +
        'OBLICZ, a ta karta ją zastąpi.' : 'To karta z linku.');
      offerRestore(stored(keptName) ? 'Wróć do mojej karty' : '');
    }

    // Back to the device's sheet from a link's, or, once a link's sheet has
    // replaced it, the two swap places: nothing is lost either way.
    function bringBack() {
      if (showing === 'link') {
        dropLink();
        showOwn();
        say('Wrócono do Twojej karty.');
        return;
      }
      const previous = stored(previousName);
      if (!previous) return;
      store(previousName, shown());
      store(keptName, previous);
      showSheet('own', previous.fields, previous.results);
      say('Przywrócono poprzednią kartę. Kartę sprzed chwili przywróci ten sam przycisk.');
    }

    function share() {
      const link = location.href.split('#')[0] + sheetFragment(fieldTexts());
      if (link.length > LINK_LIMIT) {
        say('Ta karta jest za długa na link: wyszłoby ' + link.length + ' znaków, a link może mieć najwyżej ' +
          LINK_LIMIT + '. Skróć najdłuższe pola.');
        return;
      }
      if (navigator.share) {
        navigator.share({ title: 'Kalkulator treningu', url: link }).then(function () {
          say('Link do karty udostępniony.');
        }, function (failed) {
          if (failed && failed.name === 'AbortError') say(''); else copy(link);
        });
      } else {
        copy(link);
      }
    }
    function copy(link) {
      const copied = navigator.clipboard && navigator.clipboard.writeText(link);
      if (!copied) {
        say('Skopiuj ten link do karty: ', link);
        return;
      }
      copied.then(function () { say('Skopiowano link do karty: ', link); },
        function () { say('Skopiuj ten link do karty: ', link); });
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
      if (showing === 'own') keep();
    }
    // A press made before the module is ready is calculated as soon as it is,
    // unless another sheet is shown by then.
    function calculateWhenReady(texts) {
      if (core) calculate(texts); else waitingPress = texts;
    }

    // The texts are taken at the press. A press makes a link's sheet the player's.
    function press() {
      if (showing === 'link') makeLinkMine();  // the press's calculation keeps it
      calculateWhenReady(fieldTexts());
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

    showOwn();
    followAddress();
    // Back and forward between a link's address and the plain one show the sheet the address names.
    window.addEventListener('hashchange', followAddress);
    // Only a page from a web host makes a link someone else can open.
    shareButton.hidden = !/^https?:$/.test(location.protocol);
    shareButton.addEventListener('click', share);
    restoreButton.addEventListener('click', bringBack);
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

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire); else wire();
  if (document.readyState === 'complete') keepOffline(); else window.addEventListener('load', keepOffline);
})();
