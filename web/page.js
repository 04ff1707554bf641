'use strict';
// The page's side of the calculator: it reads the fields, hands their texts to
// the C++ core as they stand and shows what the core answers. Results change
// only on a press of OBLICZ (a click or tap, Space or Enter on the button, or
// Enter in a field, the way web forms are sent); typing never calculates.
(function () {
  if (goToFolderAddress()) return;
  // The script stands in the page's head; the module is decoded and started in a
  // task of its own right after it, so that the browser reads the form meanwhile and
  // the module compiles beside it. The form is wired up once read (at the end of
  // this script, once everything it reads is defined); the module's answer comes once
  // it is compiled, which takes longer than reading the rest of the form: in a task of
  // its own, after the wiring.
  const coreReady = new Promise(function (resolve) {
    setTimeout(function () { resolve(KalkulatorCore({ wasmBinary: moduleBytes(KALK_WASM) })); }, 0);
  });
  // The browser's own decoder where it has one, else byte by byte.
  function moduleBytes(base64) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // A host may serve the site's folder at its address without the closing
  // slash, where the page's relative addresses (its worker, its manifest, its
  // icons) miss: the page goes on to the address with the slash, keeping the
  // sheet in its fragment. True when it goes.
  function goToFolderAddress() {
    if (!/^https?:$/.test(location.protocol) || !document.querySelector('link[rel="manifest"]')) return false;
    const path = location.pathname;
    // A folder's address, or the page's own file; a folder may have a dot in its name (kalkulator-1.3).
    if (/\/$/.test(path) || /\.html?$/i.test(path)) return false;
    // On the page's own origin: a path that starts with two slashes would
    // otherwise be read as another host's address.
    location.replace(location.origin + path + '/' + location.search + location.hash);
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

  // A tab's own mark among the tabs that write the same sheets.
  function tabMark() {
    const bytes = new Uint8Array(6);
    crypto.getRandomValues(bytes);
    return Array.from(bytes, function (b) { return (b + 256).toString(16).slice(1); }).join('');
  }
  // The backup's name for today on this device's calendar, RRRR-MM-DD.
  function backupFileName() {
    const today = new Date();
    const two = function (n) { return (n < 10 ? '0' : '') + n; };
    return 'kalkulator-treningu-karty-' + today.getFullYear() + '-' + two(today.getMonth() + 1) + '-' +
      two(today.getDate()) + '.json';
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
    const undoButton = document.getElementById('undo-remove');
    const party = document.getElementById('party');
    const partyRows = document.getElementById('party-rows');
    const fromDisk = location.protocol === 'file:';
    const tab = KalkTab.openTab({
      storage: deviceStorage(), mark: tabMark(), clock: Date.now, fromDisk: fromDisk,
      starting: { name: '', fields: fields.map(function (field) { return field.defaultValue; }), results: ['', ''] },
    });

    let core = null;         // the WebAssembly module, once it is ready
    let seenSheet = null;    // the sheet whose texts the fields show: the one the player types into
    let writesWaiting = [];  // other tabs' writes, from storage events not taken yet

    // One event for the tab's machine, then what it changed drawn. Other tabs'
    // writes that came meanwhile are taken first, so that the player's change is
    // made on what the storage holds, and a key addressed to a sheet removed
    // there is refused rather than landing in another; they are drawn with the
    // event, once it is taken: drawn before, they would put the stored text back
    // over a key the field shows and the sheet does not hold yet.
    function act(event) {
      if (event !== 'takeOtherTabsWrites' && writesWaiting.length) {
        const writes = writesWaiting;
        writesWaiting = [];
        KalkTab.takeOtherTabsWrites(tab, writes);
      }
      const answer = KalkTab[event].apply(null, [tab].concat(Array.prototype.slice.call(arguments, 1)));
      draw();
      return answer;
    }
    // The storage events that came at once (a file of thousands of sheets read in
    // another tab is thousands of them), taken together and drawn once.
    function takeWritesWaiting() {
      const writes = writesWaiting;
      writesWaiting = [];
      act('takeOtherTabsWrites', writes);
    }

    function fieldTexts() {
      return fields.map(function (field) { return field.value; });
    }

    function labelOf(field) {
      return document.querySelector('label[for="' + field.id + '"]').textContent;
    }
    function resultsOf(texts) {
      return KalkCoreCalls.resultsOf(core, texts);
    }
    // The hint of an attribute field: the window's tooltip text, from the same C++.
    function updateHint(field) {
      if (!core) return;
      const hint = document.getElementById(field.getAttribute('aria-describedby'));
      hint.textContent = KalkCoreCalls.hintOf(core, labelOf(field), field.value);
    }
    function showHint(field, show) {
      const hint = document.getElementById(field.getAttribute('aria-describedby'));
      if (show) {
        updateHint(field);
        hint.style.top = field.offsetTop + field.offsetHeight + 2 + 'px';
      }
      hint.hidden = !show || !core;
    }

    // A press: the results of the sheet shown at that moment, kept with it.
    function calculate(press, again) {
      const results = resultsOf(press.texts);
      total.value = results[0];
      sum.value = results[1];
      announce.textContent = labelOf(total) + ' ' + total.value + '. ' + labelOf(sum) + ' ' + sum.value + '.';
      // The sheet holds other texts than the press took (another tab changed them just
      // before): the press is made once more, on what the fields show then.
      if (!act('keepResults', press.sheet, results, press.texts) && press.sheet === seenSheet && !again) {
        calculateWhenReady(true);
      }
    }
    function calculateWhenReady(again) {
      if (again) {
        // A text the fields show that the sheet does not hold came with no input event
        // (a browser's autofill): it is taken as typed, so what is calculated is kept.
        const held = KalkTab.shownSheet(tab).fields;
        fields.forEach(function (field, i) { if (field.value !== held[i]) act('typeInto', seenSheet, i, field.value); });
      }
      const press = act('press', fieldTexts(), core !== null);  // the texts are taken at the press
      if (press) calculate(press, again);
    }

    const statusLine = KalkStatusLine.openStatusLine(document.getElementById('sheet-status'));

    // The list of sheets: rebuilt where sheets came or went, else only the
    // entries of the sheets that changed.
    const optionOf = new Map();
    function drawList() {
      optionOf.clear();
      // Put in at once: a list of thousands takes its entries one by one many times slower.
      choice.replaceChildren.apply(choice, KalkTab.listed(tab).map(function (id) {
        const option = new Option(KalkTab.sheetLabel(KalkTab.sheetTexts(tab, id)), id);
        optionOf.set(id, option);
        return option;
      }));
      choice.value = seenSheet;
    }
    function drawLabel(id) {
      const option = optionOf.get(id);
      if (option) option.textContent = KalkTab.sheetLabel(KalkTab.sheetTexts(tab, id));
    }

    // The party: every kept sheet in a row, its results worked out by the core
    // from its texts as OBLICZ would. A row's name opens its sheet.
    const rowOf = new Map();
    function drawParty() {
      const listed = KalkTab.listed(tab);
      while (partyRows.rows.length > listed.length) partyRows.deleteRow(-1);
      rowOf.clear();
      listed.forEach(function (id, i) {
        const row = partyRows.rows[i] || partyRow();
        row.dataset.sheet = id;
        rowOf.set(id, row);
        drawRow(row, id);
      });
    }
    function partyRow() {
      const row = partyRows.insertRow();
      const head = document.createElement('th');
      head.scope = 'row';
      const open = head.appendChild(document.createElement('button'));
      open.type = 'button';
      open.addEventListener('click', function () { openFromParty(row.dataset.sheet); });
      row.appendChild(head);
      for (let k = 0; k < 12; k++) row.insertCell();
      return row;
    }
    // The name, the two results, then the level and the attributes: on a phone
    // what a game master reads first is in view first.
    function drawRow(row, id) {
      const sheet = KalkTab.sheetTexts(tab, id);
      row.cells[0].firstChild.textContent = KalkTab.partyName(sheet);
      const results = core ? resultsOf(sheet.fields) : ['…', '…'];
      results.concat(sheet.fields).forEach(function (text, k) { row.cells[k + 1].textContent = text; });
    }
    function openFromParty(id) {
      act('chooseSheet', id);
      toggleParty(false);
      level.focus();  // the table hides: the focus goes to the sheet it opened
    }
    function toggleParty(open) {
      party.hidden = !open;
      document.body.classList.toggle('party-open', open);  // on paper, the party alone
      document.getElementById('party-toggle').setAttribute('aria-expanded', String(open));
      if (open) drawParty();
    }

    // The fields of the shown sheet, where they differ from it (another tab's
    // change leaves the rest, and the caret in them, as they are).
    function drawFields(view) {
      seenSheet = view.shown;
      const sheet = KalkTab.shownSheet(tab);
      fields.forEach(function (field, i) {
        if (field.value === sheet.fields[i]) return;
        field.value = sheet.fields[i];
        if (i > 0) updateHint(field);
      });
      if (nameField.value !== sheet.name) nameField.value = sheet.name;
      total.value = sheet.results[0];
      sum.value = sheet.results[1];
    }

    // The history entry names the shown sheet and carries the changes waiting for
    // room; where the shown sheet's wait, the address carries it as a link, else
    // it is the plain one. A fragment that is no good sheet (another kind, a broken
    // link) stays where it is. A browser that takes only so many rewrites a while
    // (Safari: about 100 in 30 s) refuses the rest: the last is made once it takes them again.
    let addressDrawn = true;
    let addressView = null;
    function drawAddress(view) {
      addressView = view;
      if (!addressDrawn) return;  // a rewrite is due already, and takes this view
      const plain = location.href.split('#')[0];
      const address = view.fragment ? plain + view.fragment : KalkLink.linkOf(location.hash) ? plain : location.href;
      try {
        history.replaceState(view.entry, '', address);
      } catch (refused) {
        // A page from disk may not rewrite its address; one from a host is let again soon.
        if (location.protocol === 'file:') return;
        addressDrawn = false;
        setTimeout(function () {
          addressDrawn = true;
          drawAddress(addressView);
        }, 3000);
      }
    }

    // A second sheet kept: the browser is asked, once a visit, not to clear them when it needs room.
    function askToKeepStorage() {
      if (!navigator.storage || !navigator.storage.persist) return;
      navigator.storage.persisted().then(function (kept) { return kept || navigator.storage.persist(); })
        .then(function (kept) {
          if (kept) return;
          act('sayToo', 'Przeglądarka może usunąć zapisane karty, gdy zabraknie jej miejsca; zapisz je do ' +
            'pliku, żeby ich nie stracić.');
        }, function () {});
    }

    // Sheets links added, each given the results a press would keep, once the module is there.
    function pressAdded() {
      KalkTab.takeSheetsToPress(tab).forEach(function (id) {
        const texts = KalkTab.sheetTexts(tab, id).fields;
        const results = resultsOf(texts);
        act('keepAddedResults', id, results, texts);
        if (id === seenSheet) drawFields({ shown: id });
      });
    }

    // What the last event changed, drawn.
    function draw() {
      const view = KalkTab.takeView(tab);
      if (view.fields) drawFields(view);
      // Another sheet chosen redraws no entry: the list only marks it.
      if (view.list) drawList(); else view.labels.forEach(drawLabel);
      if (view.chosen && !view.list) choice.value = seenSheet;
      if (!party.hidden) {
        if (view.list) drawParty();
        else view.labels.forEach(function (id) { if (rowOf.has(id)) drawRow(rowOf.get(id), id); });
      }
      if (view.undo) {
        const undo = KalkTab.canUndo(tab);
        // A button that hides with the focus hands it on, so that it never drops to the page's body.
        if (!undo && document.activeElement === undoButton) choice.focus();
        undoButton.hidden = !undo;
      }
      // The shown sheet went under the player's hands: the focus leaves its fields
      // for the button that brings it back, before another key can land; where
      // this tab cannot bring it back (the button hidden, which takes no focus),
      // for "Karta".
      if (view.focusOut && (fields.indexOf(document.activeElement) >= 0 || document.activeElement === nameField)) {
        (undoButton.hidden ? choice : undoButton).focus();
      }
      if (view.party && party.hidden) toggleParty(true);
      if (view.address) drawAddress(view);
      if (view.said) KalkStatusLine.sayOnStatusLine(statusLine, view.saying.text, view.saying.link);
      if (view.askToKeep) askToKeepStorage();
      if (core) pressAdded();
    }

    // Every sheet into one file, and a file's sheets added to the list.
    function saveToFile() {
      const text = KalkTab.backupText(tab);
      const file = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
      const a = document.createElement('a');
      a.href = file;
      a.download = backupFileName();
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(file); }, 60000);
      // The browser saves it, or asks where: the page cannot know when it is done.
      const count = KalkTab.listedCount(tab);
      act('say', 'Przekazano przeglądarce do zapisania plik ' + a.download + ' z ' + count +
        (count === 1 ? ' kartą.' : ' kartami.'));
    }
    function loadFromFile() {
      const backupFile = document.getElementById('backup-file');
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
        act('openBackup', text);
      }, function () {
        backupFile.value = '';
        act('say', 'Tego pliku nie da się odczytać; listy kart nic nie zmieniło.');
      });
    }

    // The shown sheet, or the whole party, as a link, shared or copied; `what` names it ("do karty").
    function share(link, what) {
      if (!link) return;
      if (navigator.share) {
        navigator.share({ title: 'Kalkulator treningu', url: link }).then(function () {
          sayNow('Link ' + what + ' udostępniony.');
        }, function (failed) {
          if (failed && failed.name === 'AbortError') sayNow(''); else copy(link, what);
        });
      } else {
        copy(link, what);
      }
    }
    function copy(link, what) {
      const copied = navigator.clipboard && navigator.clipboard.writeText(link);
      if (!copied) {
        sayNow('Skopiuj ten link ' + what + ': ', link);
        return;
      }
      copied.then(function () { sayNow('Skopiowano link ' + what + ': ', link); },
        function () { sayNow('Skopiuj ten link ' + what + ': ', link); });
    }
    // The links a share or a code carries, from the page's own address: a query the
    // player came with (a chat's tracking token) stays behind.
    function shownSheetLink() {
      const asSeen = { fields: fieldTexts(), name: nameField.value };  // as the player sees it
      return act('linkToShare', location.origin + location.pathname, asSeen);
    }
    function partyLink() {
      return act('linkToShareParty', location.origin + location.pathname);
    }

    // A sheet's or the party's link as a QR code, for a phone's camera across the table:
    // worked out by the site's worker (qr.js), drawn dark on light in either theme
    // with its quiet zone of four modules, the link under it as text.
    const qrButton = document.getElementById('show-qr');
    const partyQrButton = document.getElementById('show-party-qr');
    const qrDialog = document.getElementById('qr');
    let qrOpener = qrButton;
    // Up to this many characters a camera reads the code at arm's length; a longer
    // link's code is denser, and the phone has to come closer (docs/web.md).
    const QR_ARM_LENGTH = 300;
    function showQrCode(link, whose, opener) {
      if (!link) return;
      const worker = new Worker('qr.js');
      worker.onmessage = function (event) {
        worker.terminate();
        drawQrCode(event.data, whose);
        document.getElementById('qr-title').textContent = 'Kod QR ' + whose;
        document.getElementById('qr-link').textContent = link;
        document.getElementById('qr-near').hidden = link.length <= QR_ARM_LENGTH;
        qrOpener = opener;
        if (!qrDialog.open) qrDialog.showModal();
      };
      worker.onerror = function () {
        worker.terminate();
        sayNow('Nie udało się zrobić kodu QR; udostępnij link.');
      };
      worker.postMessage(link);
    }
    function drawQrCode(rows, whose) {
      const size = rows.length + 8;
      let path = '';
      rows.forEach(function (row, r) {
        row.forEach(function (dark, c) { if (dark) path += 'M' + (c + 4) + ' ' + (r + 4) + 'h1v1h-1z'; });
      });
      const svg = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ' + size + ' ' + size +
        '" shape-rendering="crispEdges" role="img" aria-label="Kod QR linku do ' + whose + '"><rect width="' + size +
        '" height="' + size + '" fill="#fff"/><path d="' + path + '" fill="#000"/></svg>';
      document.getElementById('qr-code').innerHTML = svg;
    }
    function sayNow(text, link) {
      act('say', text, link);
    }

    // The address: at the load the history entry's sheet (a reload keeps the
    // entry), or a link's, or the sheet shown last; later, back and forward.
    function followAddress(atLoad) {
      const press = act('followAddress', history.state, KalkLink.linkOf(location.hash), atLoad);
      if (press) calculateWhenReady();
    }
    followAddress(true);
    window.addEventListener('popstate', function () { followAddress(false); });
    window.addEventListener('hashchange', function () { followAddress(false); });
    // A burst of writes (a file read in another tab) is taken once it has ended,
    // or half a second on; a player's event takes what waits at once (act).
    let firstWaiting = 0;
    let lastWaiting = 0;
    function takeWhenQuiet() {
      if (!writesWaiting.length) return;
      const now = performance.now();
      if (now - lastWaiting < 20 && now - firstWaiting < 500) setTimeout(takeWhenQuiet, 20); else takeWritesWaiting();
    }
    // Shown again from the back-forward cache: what other tabs wrote meanwhile came
    // as no event, so the storage is read again.
    window.addEventListener('pageshow', function (event) {
      if (!event.persisted) return;
      act('takeStorageAgain');
      // WebKit puts the fields' starting texts back once the page is shown: the sheet goes in again after.
      setTimeout(function () { drawFields({ shown: seenSheet }); }, 0);
    });
    window.addEventListener('storage', function (event) {
      lastWaiting = performance.now();
      if (writesWaiting.length === 0) {
        firstWaiting = lastWaiting;
        setTimeout(takeWhenQuiet, 20);
      }
      writesWaiting.push({ key: event.key, value: event.newValue, old: event.oldValue });
    });
    // Only a page from a web host makes a link someone else can open.
    const shareButton = document.getElementById('share');
    const partyShareButton = document.getElementById('share-party');
    shareButton.hidden = qrButton.hidden = partyShareButton.hidden = partyQrButton.hidden =
      !/^https?:$/.test(location.protocol);
    shareButton.addEventListener('click', function () {
      share(shownSheetLink(), 'do karty');
    });
    partyShareButton.addEventListener('click', function () {
      share(partyLink(), 'do drużyny');
    });
    // Links pasted from a chat, read here: nothing is sent anywhere.
    const pasteDialog = document.getElementById('paste');
    const pasted = document.getElementById('pasted');
    document.getElementById('paste-links').addEventListener('click', function () {
      pasted.value = '';
      pasteDialog.showModal();
    });
    document.getElementById('paste-add').addEventListener('click', function () {
      pasteDialog.close();
      act('openPastedLinks', pasted.value, core ? resultsOf : null);
    });
    document.getElementById('paste-cancel').addEventListener('click', function () { pasteDialog.close(); });
    pasteDialog.addEventListener('close', function () { document.getElementById('paste-links').focus(); });
    qrButton.addEventListener('click', function () {
      showQrCode(shownSheetLink(), 'karty', qrButton);
    });
    partyQrButton.addEventListener('click', function () {
      showQrCode(partyLink(), 'drużyny', partyQrButton);
    });
    document.getElementById('qr-close').addEventListener('click', function () { qrDialog.close(); });
    // However it closes (the button, Esc), the focus goes back to the button that opened it.
    qrDialog.addEventListener('close', function () { qrOpener.focus(); });
    choice.addEventListener('change', function () {
      act('chooseSheet', choice.value);
    });
    nameField.addEventListener('input', function () {
      act('typeInto', seenSheet, 'name', nameField.value);
    });
    document.getElementById('new-sheet').addEventListener('click', function () {
      act('addNewSheet');
      nameField.focus();
    });
    document.getElementById('remove-sheet').addEventListener('click', function () {
      act('removeShownSheet');
    });
    undoButton.addEventListener('click', function () {
      act('undoRemoval');
    });
    document.getElementById('party-toggle').addEventListener('click', function () { toggleParty(party.hidden); });
    document.getElementById('save-file').addEventListener('click', saveToFile);
    document.getElementById('load-file').addEventListener('click', function () {
      document.getElementById('backup-file').click();
    });
    document.getElementById('backup-file').addEventListener('change', loadFromFile);
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      calculateWhenReady();
    });
    // Every field's text is kept as it changes; the results only change on a press.
    form.addEventListener('input', function (event) {
      const i = fields.indexOf(event.target);
      if (i < 0) return;
      act('typeInto', seenSheet, i, event.target.value);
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
      const press = act('takeWaitingPress');
      if (press) calculate(press);
      pressAdded();
      attributes.forEach(updateHint);
      if (!party.hidden) drawParty();
      const open = attributes.filter(function (field) {
        return document.activeElement === field || field.matches(':hover');
      });
      open.forEach(function (field) { showHint(field, true); });
    });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire); else wire();
  if (document.readyState === 'complete') keepOffline(); else window.addEventListener('load', keepOffline);
})();
