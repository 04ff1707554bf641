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

  // How long a status line waits, once emptied, to be heard as new (longer while
  // the page has just loaded and screen readers are still reading it).
  const SAY_DELAY_MS = 100;
  const LOAD_SAY_DELAY_MS = 500;

  // A tab's own mark among the tabs that write the same sheets.
  function tabMark() {
    const bytes = new Uint8Array(6);
    crypto.getRandomValues(bytes);
    return Array.from(bytes, function (b) { return (b + 256).toString(16).slice(1); }).join('');
  }
  // "1 kartę", "2 karty", "5 kart": how Polish counts what was saved or read.
  function sheetsCounted(count) {
    const tens = count % 100;
    const units = count % 10;
    return count + (count === 1 ? ' kartę' : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? ' karty' : ' kart');
  }
  // A sheet as the list names it: its name, or, unnamed, its level and first values.
  function sheetLabel(sheet) {
    const clip = function (text) { return text.length > 24 ? text.slice(0, 23) + '…' : text; };
    if (sheet.name) return clip(sheet.name) + ' (poziom ' + clip(sheet.fields[0]) + ')';
    return 'Bez imienia (poziom ' + clip(sheet.fields[0]) + ': ' + sheet.fields.slice(1, 4).map(clip).join(', ') + ')';
  }
  // The backup's name for today on this device's calendar, RRRR-MM-DD.
  function backupFileName() {
    const today = new Date();
    const two = function (n) { return (n < 10 ? '0' : '') + n; };
    return 'kalkulator-treningu-karty-' + today.getFullYear() + '-' + two(today.getMonth() + 1) + '-' +
      two(today.getDate()) + '.json';
  }
  // What a text field makes of a text: it drops line breaks.
  function asFieldHolds(text) {
    return text.replace(/[\r\n]/g, '');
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
    const choice = document.getElementById('sheet-choice');
    const nameField = document.getElementById('sheet-name');
    const newButton = document.getElementById('new-sheet');
    const removeButton = document.getElementById('remove-sheet');
    const undoButton = document.getElementById('undo-remove');
    const shareButton = document.getElementById('share');
    const partyButton = document.getElementById('party-toggle');
    const party = document.getElementById('party');
    const partyRows = document.getElementById('party-rows');
    const saveButton = document.getElementById('save-file');
    const loadButton = document.getElementById('load-file');
    const backupFile = document.getElementById('backup-file');
    const sheetStatus = document.getElementById('sheet-status');
    const fromDisk = location.protocol === 'file:';
    const store = KalkSheets.openStore(deviceStorage(), tabMark(), Date.now);

    let core = null;         // the WebAssembly module, once it is ready
    let waitingPress = null; // the texts of a press made before that
    let shownId = null;      // the sheet in the fields
    const removed = [];      // sheets removed while the page is open, the last one last
    // Where nothing is kept, the status line says so once, with whatever message it shows first.
    const NOTHING_KEPT = (fromDisk ? 'Otwarty z dysku kalkulator nie zapisuje kart na tym urządzeniu.'
      : 'Ta przeglądarka nie pozwala zapisać kart na tym urządzeniu, więc nic nie zostaje zapisane.') +
      ' Pokazana karta jest w adresie strony, a wszystkie karty możesz zapisać do pliku.';
    let nothingKeptHeard = false;
    let nothingKeptAsked = false;
    let persistAsked = false;

    function fieldTexts() {
      return fields.map(function (field) { return field.value; });
    }
    function startingSheet() {
      return { name: '', fields: fields.map(function (field) { return field.defaultValue; }), results: ['', ''] };
    }

    // A live region is heard when its text changes once screen readers know it:
    // a text put in while the page loads, or the same text again, may go
    // unheard. So the region is emptied, and the text goes in a moment later,
    // after the page has loaded. A link in it is a link, read by its sheet's
    // texts rather than their percent codes.
    let sayTimer = 0;
    let saying = 0;  // the last message asked for: an older one waiting for the load is dropped
    let said = '';   // the last message's text, which a later word may join
    let saidLink = null;
    function say(text, link) {
      const message = ++saying;
      said = text;
      saidLink = link;
      clearTimeout(sayTimer);
      sheetStatus.textContent = '';
      if (!text && !noteWaiting()) return;
      const delay = document.readyState === 'complete' ? SAY_DELAY_MS : LOAD_SAY_DELAY_MS;
      sayTimer = setTimeout(function () {
        if (document.readyState !== 'complete') {
          window.addEventListener('load', function () {
            if (message === saying) say(text, link);
          }, { once: true });
          return;
        }
        sheetStatus.textContent = withNote(text);
        if (link) sheetStatus.appendChild(linkElement(link));
      }, delay);
    }
    function noteWaiting() {
      return !store.keeps && !nothingKeptHeard;
    }
    function withNote(text) {
      if (!noteWaiting()) return text;
      nothingKeptHeard = true;
      return text ? text + ' ' + NOTHING_KEPT : NOTHING_KEPT;
    }
    function sayToo(text) {
      say(said && said.indexOf(text) < 0 ? said + ' ' + text : text);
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

    // Where nothing can be kept, the page says so once, and the address carries
    // the shown sheet, so that a reload opens it again; where sheets are kept, the
    // address is the plain one and the history entry names the sheet shown.
    function nothingKept() {
      if (store.keeps) return false;
      if (!nothingKeptAsked) {
        nothingKeptAsked = true;
        say(said, saidLink);  // the message now, or the next one asked for, carries the note
      }
      return true;
    }
    function markAddress() {
      const plain = location.href.split('#')[0];
      // A fragment that is no good sheet (another kind, a broken link) stays where it is.
      const address = nothingKept() ? plain + KalkLink.sheetFragment(fieldTexts(), nameField.value)
        : KalkLink.sheetOf(location.hash) ? plain : location.href;
      try {
        history.replaceState({ karta: shownId }, '', address);
      } catch (refused) {
        // A page from disk may not rewrite its address.
      }
    }
    // A second sheet kept: the browser is asked not to clear them when it needs room.
    function askToKeepStorage() {
      if (persistAsked || !store.keeps || KalkSheets.listSheets(store).length < 2) return;
      persistAsked = true;
      if (!navigator.storage || !navigator.storage.persist) return;
      navigator.storage.persisted().then(function (kept) { return kept || navigator.storage.persist(); })
        .then(function (kept) {
          if (!kept) sayToo('Przeglądarka może usunąć zapisane karty, gdy zabraknie jej miejsca; zapisz je do pliku, żeby ich nie stracić.');
        }, function () {});
    }

    // The list of sheets, the shown one chosen.
    function listSheets() {
      const sheets = KalkSheets.listSheets(store);
      while (choice.options.length > sheets.length) choice.remove(choice.options.length - 1);
      sheets.forEach(function (sheet, i) {
        const option = choice.options[i] || choice.appendChild(document.createElement('option'));
        option.value = sheet.id;
        option.textContent = sheetLabel(KalkSheets.plainSheet(sheet));
      });
      choice.value = shownId;
      if (!party.hidden) showParty();
    }

    // The one place that puts a sheet in the fields, with the results kept beside
    // it. A press still waiting for the module belonged to the sheet shown before,
    // and is dropped.
    function showSheet(id) {
      waitingPress = null;
      shownId = id;
      const sheet = KalkSheets.plainSheet(store.sheets[id]);
      fields.forEach(function (field, i) { field.value = sheet.fields[i]; });
      nameField.value = sheet.name;
      total.value = sheet.results[0];
      sum.value = sheet.results[1];
      attributes.forEach(updateHint);
      KalkSheets.rememberShown(store, id);
      listSheets();
      markAddress();
    }
    // Another tab's change to the shown sheet, put in the fields it changed.
    function showChanges() {
      const sheet = KalkSheets.plainSheet(store.sheets[shownId]);
      fields.forEach(function (field, i) {
        if (field.value !== sheet.fields[i]) {
          field.value = sheet.fields[i];
          if (i > 0) updateHint(field);
        }
      });
      if (nameField.value !== sheet.name) nameField.value = sheet.name;
      total.value = sheet.results[0];
      sum.value = sheet.results[1];
    }
    function addAndShow(sheet) {
      const id = KalkSheets.addSheet(store, sheet);
      showSheet(id);
      askToKeepStorage();
      return id;
    }
    // The sheet shown last on this device, or the first kept, or a new starting one.
    function showKept() {
      const sheets = KalkSheets.listSheets(store);
      const id = KalkSheets.shownLast(store) || (sheets.length ? sheets[0].id : null);
      if (id) showSheet(id); else addAndShow(startingSheet());
    }

    // A field, the name or the results changed here: kept at once, part by part. The
    // list names a sheet by its texts, not its results; the address changes only where
    // it carries the sheet.
    function change(part, value) {
      KalkSheets.changeSheet(store, shownId, part, value);
      if (part !== 'results') listSheets();
      if (!store.keeps) markAddress();
    }

    // A link adds its sheet to the list and shows it, its results worked out as
    // by a press; the same link again, while its sheet is unchanged, shows that
    // sheet. Nothing kept changes either way.
    function openLink(link) {
      const texts = link.texts.map(asFieldHolds);
      const name = asFieldHolds(link.name);
      const found = KalkSheets.findSheet(store, name, texts);
      if (found) {
        showSheet(found);
        say('Ta karta z linku już jest na liście kart; oto ona.');
        return;
      }
      addAndShow({ name: name, fields: texts, results: ['', ''] });
      calculateWhenReady(fieldTexts());
      if (!nothingKept()) say('Karta z linku została dodana do listy kart. Pozostałe karty się nie zmieniły.');
    }

    // The sheet that the address names: the history entry's sheet (back and
    // forward), or a link's; a broken link changes nothing and says so.
    let brokenLinkSaid = false;
    function followAddress() {
      const entry = history.state && history.state.karta;
      const link = KalkLink.sheetOf(location.hash);
      const brokenBefore = brokenLinkSaid;
      brokenLinkSaid = link === false;
      if (link === false) {
        say('Ten link nie niesie poprawnej karty, więc pola zostały bez zmian.');
      } else if (entry && store.sheets[entry]) {
        if (entry !== shownId) showSheet(entry);
        if (brokenBefore) say('');
      } else if (link) {
        openLink(link);
      } else if (brokenBefore) {
        say('');  // the message was about the address before
      }
    }

    function removeShown() {
      const sheet = KalkSheets.removeSheet(store, shownId);
      offerUndo(sheet);
      const name = sheet.name[0];
      say('Usunięto kartę' + (name ? ' „' + name + '”' : '') + '. Możesz cofnąć usunięcie.');
    }
    // A removed sheet is kept to bring back, and another sheet shows.
    function offerUndo(sheet) {
      removed.push(sheet);
      undoButton.hidden = false;
      showKept();
    }
    function undoRemove() {
      const sheet = removed.pop();
      if (!sheet) return;
      KalkSheets.bringBackSheet(store, sheet);
      if (!removed.length) {
        // A button that hides with the focus hands it on, so that it never drops to the page's body.
        if (document.activeElement === undoButton) choice.focus();
        undoButton.hidden = true;
      }
      showSheet(sheet.id);
      say('Przywrócono kartę' + (sheet.name[0] ? ' „' + sheet.name[0] + '”' : '') + '.');
    }

    // Another tab wrote a sheet: the list follows, and the shown sheet shows the
    // change; a shown sheet removed there can be brought back here.
    function takeOtherTabsChange(event) {
      const changed = KalkSheets.takeStorageChange(store, event.key, event.newValue);
      if (!changed) return;
      if (changed.id === shownId && !store.sheets[shownId]) {
        offerUndo(changed.before);
        say('Pokazaną kartę usunięto w innym oknie. Możesz cofnąć usunięcie.');
        return;
      }
      if (changed.id === shownId) showChanges();
      listSheets();
    }

    // The party: every kept sheet in a row, its results worked out by the core
    // from its texts as OBLICZ would. A row's name opens its sheet.
    function showParty() {
      const sheets = KalkSheets.listSheets(store);
      while (partyRows.rows.length > sheets.length) partyRows.deleteRow(-1);
      sheets.forEach(function (kept, i) {
        const sheet = KalkSheets.plainSheet(kept);
        const row = partyRows.rows[i] || partyRows.insertRow();
        if (!row.cells.length) {
          const head = document.createElement('th');
          head.scope = 'row';
          const open = head.appendChild(document.createElement('button'));
          open.type = 'button';
          open.addEventListener('click', function () { openFromParty(row.dataset.sheet); });
          row.appendChild(head);
          for (let k = 0; k < 12; k++) row.insertCell();
        }
        row.dataset.sheet = kept.id;
        row.cells[0].firstChild.textContent = sheet.name || sheetLabel(sheet);
        const results = core ? resultsOf(sheet.fields) : ['…', '…'];
        sheet.fields.concat(results).forEach(function (text, k) { row.cells[k + 1].textContent = text; });
      });
    }
    function openFromParty(id) {
      if (!store.sheets[id]) return;
      showSheet(id);
      toggleParty(false);
      level.focus();  // the table hides: the focus goes to the sheet it opened
    }
    function toggleParty(open) {
      party.hidden = !open;
      partyButton.setAttribute('aria-expanded', String(open));
      if (open) showParty();
    }

    // Every sheet into one file, and a file's sheets added to the list.
    function saveToFile() {
      const text = KalkSheets.backupText(store);
      const file = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
      const a = document.createElement('a');
      a.href = file;
      a.download = backupFileName();
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(file); }, 60000);
      say('Zapisano ' + sheetsCounted(KalkSheets.listSheets(store).length) + ' do pliku ' + a.download + '.');
    }
    function loadFromFile() {
      const file = backupFile.files && backupFile.files[0];
      if (!file) return;
      // The file is UTF-8: bytes that are no UTF-8 make it broken, not a name with a character put in.
      file.arrayBuffer().then(function (bytes) {
        backupFile.value = '';
        let text = null;
        try {
          text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
        } catch (notUtf8) {
          text = '';
        }
        const backup = KalkSheets.readBackup(text);
        if (backup.problem) {
          say({
            broken: 'Tego pliku nie da się odczytać jako kart kalkulatora; listy kart nic nie zmieniło.',
            foreign: 'To nie jest plik kart Kalkulatora treningu; listy kart nic nie zmieniło.',
            newer: 'Ten plik zapisała nowsza wersja kalkulatora; odśwież stronę albo zaktualizuj aplikację. ' +
              'Listy kart nic nie zmieniło.',
          }[backup.problem]);
          return;
        }
        const added = KalkSheets.addBackup(store, backup.sheets);
        const already = backup.sheets.length - added.length;
        if (added.length) showSheet(added[0]); else listSheets();
        askToKeepStorage();
        say((added.length ? 'Wczytano z pliku ' + sheetsCounted(added.length) + '.' : 'W pliku nie ma nowych kart.') +
          (already ? ' ' + sheetsCounted(already).replace(/ kart[ęy]?$/, '') + ' z pliku już było na liście.' : ''));
      }, function () {
        backupFile.value = '';
        say('Tego pliku nie da się odczytać; listy kart nic nie zmieniło.');
      });
    }

    function share() {
      const link = location.href.split('#')[0] + KalkLink.sheetFragment(fieldTexts(), nameField.value);
      if (link.length > KalkLink.LIMIT) {
        say('Ta karta jest za długa na link: wyszłoby ' + link.length + ' znaków, a link może mieć najwyżej ' +
          KalkLink.LIMIT + '. Skróć najdłuższe pola.');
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
    function resultsOf(texts) {
      texts.forEach(function (text, field) {
        put(text);
        core._kalk_set_field(field, text.length);
      });
      core._kalk_calculate();
      return [answer(core._kalk_result(0)), answer(core._kalk_result(1))];
    }

    function calculate(texts) {
      const results = resultsOf(texts);
      total.value = results[0];
      sum.value = results[1];
      announce.textContent = labelOf(total) + ' ' + total.value + '. ' + labelOf(sum) + ' ' + sum.value + '.';
      change('results', results);
    }
    // A press made before the module is ready is calculated as soon as it is,
    // unless another sheet is shown by then.
    function calculateWhenReady(texts) {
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

    // The history entry's sheet (a reload keeps the entry), or else the sheet shown
    // last; then what the address says: a link's sheet, or a broken link.
    const entry = history.state && history.state.karta;
    if (entry && store.sheets[entry]) showSheet(entry); else if (!KalkLink.sheetOf(location.hash)) showKept();
    followAddress();
    window.addEventListener('popstate', followAddress);
    window.addEventListener('hashchange', followAddress);
    window.addEventListener('storage', takeOtherTabsChange);
    // Only a page from a web host makes a link someone else can open.
    shareButton.hidden = !/^https?:$/.test(location.protocol);
    shareButton.addEventListener('click', share);
    choice.addEventListener('change', function () { if (store.sheets[choice.value]) showSheet(choice.value); });
    nameField.addEventListener('input', function () { change('name', nameField.value); });
    newButton.addEventListener('click', function () {
      addAndShow(startingSheet());
      nameField.focus();
    });
    removeButton.addEventListener('click', removeShown);
    undoButton.addEventListener('click', undoRemove);
    partyButton.addEventListener('click', function () { toggleParty(party.hidden); });
    saveButton.addEventListener('click', saveToFile);
    loadButton.addEventListener('click', function () { backupFile.click(); });
    backupFile.addEventListener('change', loadFromFile);
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      calculateWhenReady(fieldTexts());  // the texts are taken at the press
    });
    // Every field's text is kept as it changes; the results only change on a press.
    form.addEventListener('input', function (event) {
      const i = fields.indexOf(event.target);
      if (i >= 0) change(i, event.target.value);
    });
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
      if (!party.hidden) showParty();
      const open = attributes.filter(function (field) {
        return document.activeElement === field || field.matches(':hover');
      });
      open.forEach(function (field) { showHint(field, true); });
    });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire); else wire();
  if (document.readyState === 'complete') keepOffline(); else window.addEventListener('load', keepOffline);
})();
