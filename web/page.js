// The page's shell over a tab's sheets (sheet_tab.js): a table of bindings that
// hand what happens to the tab as messages, a table of renderers that draw the
// drawing it answers, and the code that carries out its effects. It asks the tab
// nothing, and draws nothing but through the renderers. Results change only on a
// press of OBLICZ (a click or tap, Space or Enter on the button, or Enter in a
// field, the way web forms are sent); typing never calculates.
import * as sheetTab from './sheet_tab.js';
import { openStatusLine, sayOnStatusLine } from './status_line.js';

// Up to this many characters a camera reads a QR code at arm's length; a longer
// link's code is denser, and the phone has to come closer (docs/web.md).
const QR_ARM_LENGTH = 300;
const FIELD_IDS = ['level', 'a0', 'a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8'];

// Starts the page in `window`. environment: { storage (null where nothing is
// kept), mark (this tab's among the tabs), clock (the time of day in ms), now
// (a monotonic time in ms), later (fn, ms: a timer), whenCoreReady (fn: called
// with { resultsOf, hintOf } once the module is there) }. Returns the tab's
// sheets, which a test of the page holds its drawing to.
export function startPage(window, environment) {
  const document = window.document;
  const location = window.location;
  const byId = function (id) { return document.getElementById(id); };
  const fields = FIELD_IDS.map(byId);
  const attributes = fields.slice(1);
  const nameField = byId('sheet-name');
  const choice = byId('sheet-choice');
  const undoButton = byId('undo-remove');
  const party = byId('party');
  const partyRows = byId('party-rows');
  const pasteDialog = byId('paste');
  const qrDialog = byId('qr');
  const statusLine = openStatusLine(byId('sheet-status'));
  const fromWebHost = /^https?:$/.test(location.protocol);
  const tab = sheetTab.openTab({
    storage: environment.storage, mark: environment.mark, clock: environment.clock, fromDisk: location.protocol === 'file:',
    starting: { name: '', fields: fields.map(function (field) { return field.defaultValue; }), results: ['', ''] },
  });
  let drawn = null;   // the drawing on the page
  let core = null;    // the module's calls, for the hints
  let qrOpener = null;

  // A message to the tab; its drawing drawn, then its effects carried out.
  function send(message) {
    const answer = sheetTab.update(tab, message);
    draw(answer.drawing);
    answer.effects.forEach(function (effect) { EFFECTS[effect.type](effect); });
  }
  // The labels' texts, read once: a hint and the results' announcement name their field by it.
  const labels = new Map(Array.from(document.querySelectorAll('label[for]'), function (label) {
    return [label.htmlFor, label.textContent];
  }));
  function labelOf(element) {
    return labels.get(element.id);
  }
  // What the fields show, a browser's autofill (which may come with no input event) included.
  function seen() {
    return { fields: fields.map(function (field) { return field.value; }), name: nameField.value };
  }
  // The page's own address, without the fragment and the query a player came with (a chat's tracking token).
  function pageAddress() {
    return location.origin + location.pathname;
  }

  // The renderers, each drawing its part where the drawing differs from the one drawn.
  function draw(drawing) {
    RENDERERS.forEach(function (render) { render(drawing, drawn); });
    drawn = drawing;
  }
  // The fields: those whose text the drawing changed, or all where another sheet
  // is shown; a text the player typed since, which the drawing has not changed,
  // stays as it is, caret and all.
  // The hints follow the texts, and all come with the module.
  function drawFields(drawing, before) {
    const whole = !before || before.shown !== drawing.shown;
    const hints = !before || before.calculates !== drawing.calculates;
    fields.forEach(function (field, i) {
      if (!whole && !hints && before.fields[i] === drawing.fields[i]) return;
      if (field.value !== drawing.fields[i]) field.value = drawing.fields[i];
      if (i > 0) drawHint(field);
    });
    if ((whole || before.name !== drawing.name) && nameField.value !== drawing.name) nameField.value = drawing.name;
    byId('total').value = drawing.results[0];
    byId('sum').value = drawing.results[1];
  }
  // The list of sheets: rebuilt where sheets came or went, else the entries that changed.
  function drawList(drawing, before) {
    if (!before || before.list !== drawing.list) {
      const same = before && before.list.length === drawing.list.length &&
        before.list.every(function (entry, i) { return entry.id === drawing.list[i].id; });
      if (same) {
        drawing.list.forEach(function (entry, i) {
          if (entry !== before.list[i]) choice.options[i].textContent = entry.label;
        });
      } else {
        // Put in at once: a list of thousands takes its entries one by one many times slower.
        choice.replaceChildren.apply(choice, drawing.list.map(function (entry) {
          return new window.Option(entry.label, entry.id);
        }));
      }
    }
    if (choice.value !== drawing.shown) choice.value = drawing.shown;
  }
  function drawUndo(drawing) {
    // A button that hides with the focus hands it on, so that it never drops to the page's body.
    if (!drawing.undo && document.activeElement === undoButton) choice.focus();
    undoButton.hidden = !drawing.undo;
  }
  // The party: every kept sheet in a row; a row's name opens its sheet.
  function drawParty(drawing, before) {
    const rows = drawing.party;
    const open = rows !== null;
    if (party.hidden === open) {
      party.hidden = !open;
      document.body.classList.toggle('party-open', open);  // on paper, the party alone
      byId('party-toggle').setAttribute('aria-expanded', String(open));
    }
    if (!open || (before && before.party === rows)) return;
    const drawnRows = before && before.party && before.party.length === rows.length ? before.party : [];
    while (partyRows.rows.length > rows.length) partyRows.deleteRow(-1);
    rows.forEach(function (row, i) {
      if (drawnRows[i] === row && partyRows.rows[i]) return;
      const tr = partyRows.rows[i] || partyRow();
      tr.dataset.sheet = row.id;
      tr.cells[0].firstChild.textContent = row.name;
      row.cells.forEach(function (text, k) { tr.cells[k + 1].textContent = text; });
    });
  }
  function partyRow() {
    const row = partyRows.insertRow();
    const head = document.createElement('th');
    head.scope = 'row';
    const open = head.appendChild(document.createElement('button'));
    open.type = 'button';
    open.addEventListener('click', function () { send({ type: 'chosenFromParty', sheet: row.dataset.sheet }); });
    row.appendChild(head);
    for (let k = 0; k < 12; k++) row.insertCell();
    return row;
  }
  function drawStatus(drawing, before) {
    if (before && before.status.serial === drawing.status.serial) return;
    if (!before && !drawing.status.text) return;
    sayOnStatusLine(statusLine, drawing.status.text, drawing.status.link);
  }
  // The history entry names the shown sheet and carries the changes waiting for
  // room; where the shown sheet's wait, the address carries it as a link, else
  // it is the plain one. A fragment that is no good sheet (another kind, a broken
  // link) stays where it is. A browser that takes only so many rewrites a while
  // (Safari: about 100 in 30 s) refuses the rest: the last is made once it takes them again.
  let addressHeld = false;
  function drawAddress(drawing, before) {
    if (before && before.address.serial === drawing.address.serial) return;
    if (addressHeld) return;  // a rewrite is due already, and takes the drawing then
    const address = drawing.address;
    const plain = location.href.split('#')[0];
    const href = address.fragment ? plain + address.fragment : address.keepsHash ? location.href : plain;
    try {
      window.history.replaceState(address.entry, '', href);
    } catch (refused) {
      // A page from disk may not rewrite its address; one from a host is let again soon.
      if (location.protocol === 'file:') return;
      addressHeld = true;
      environment.later(function () {
        addressHeld = false;
        drawAddress(drawn, null);
      }, 3000);
    }
  }
  const RENDERERS = [drawFields, drawList, drawUndo, drawParty, drawStatus, drawAddress];

  // The hint of an attribute field: the window's tooltip text, from the same C++;
  // shown while the field has the focus or the pointer.
  function drawHint(field) {
    if (!core) return;
    byId(field.getAttribute('aria-describedby')).textContent = core.hintOf(labelOf(field), field.value);
  }
  function showHint(field, show) {
    const hint = byId(field.getAttribute('aria-describedby'));
    if (show) {
      drawHint(field);
      hint.style.top = field.offsetTop + field.offsetHeight + 2 + 'px';
    }
    hint.hidden = !show || !core;
  }

  // The effects, each carried out here.
  const EFFECTS = {
    focus: function (effect) {
      if (effect.onlyFromFields && fields.indexOf(document.activeElement) < 0 && document.activeElement !== nameField) return;
      // A hidden button takes no focus: "Karta" takes it instead.
      const to = { undo: undoButton, choice: choice, level: fields[0], name: nameField }[effect.to];
      (to.hidden ? choice : to).focus();
    },
    announce: function (effect) {
      byId('announce').textContent = labelOf(byId('total')) + ' ' + effect.results[0] + '. ' + labelOf(byId('sum')) +
        ' ' + effect.results[1] + '.';
    },
    wake: function (effect) {
      environment.later(function () { send({ type: 'woken', now: environment.now() }); }, effect.after);
    },
    // A second sheet kept: the browser is asked, once a visit, not to clear them when it needs room.
    askToKeep: function () {
      const storage = window.navigator.storage;
      if (!storage || !storage.persist) return;
      storage.persisted().then(function (kept) { return kept || storage.persist(); })
        .then(function (kept) { send({ type: 'keepAnswered', kept: kept }); }, function () {});
    },
    share: function (effect) {
      const done = function (outcome) { send({ type: 'shareDone', outcome: outcome, link: effect.link, what: effect.what }); };
      const copy = function () {
        const copied = window.navigator.clipboard && window.navigator.clipboard.writeText(effect.link);
        if (!copied) done('notCopied'); else copied.then(function () { done('copied'); }, function () { done('notCopied'); });
      };
      if (!window.navigator.share) {
        copy();
        return;
      }
      window.navigator.share({ title: 'Kalkulator treningu', url: effect.link }).then(function () { done('shared'); },
        function (failed) { if (failed && failed.name === 'AbortError') done('cancelled'); else copy(); });
    },
    // A link as a QR code, for a phone's camera across the table: worked out by the
    // site's worker (qr.js), drawn dark on light in either theme with its quiet zone
    // of four modules, the link under it as text.
    showCode: function (effect) {
      // Where it closes, the focus goes back to the button that opened it (which
      // Safari does not focus on a click).
      const opener = byId(effect.whole ? 'show-party-qr' : 'show-qr');
      const worker = new window.Worker('qr.js');
      worker.onmessage = function (event) {
        worker.terminate();
        byId('qr-code').innerHTML = codeDrawing(event.data, effect.whose);
        byId('qr-title').textContent = 'Kod QR ' + effect.whose;
        byId('qr-link').textContent = effect.link;
        byId('qr-near').hidden = effect.link.length <= QR_ARM_LENGTH;
        qrOpener = opener;
        if (!qrDialog.open) qrDialog.showModal();
      };
      worker.onerror = function () {
        worker.terminate();
        send({ type: 'codeFailed' });
      };
      worker.postMessage(effect.link);
    },
    download: function (effect) {
      const file = window.URL.createObjectURL(new window.Blob([effect.text], { type: 'application/json' }));
      const a = document.createElement('a');
      a.href = file;
      a.download = effect.fileName;
      document.body.appendChild(a);
      a.click();
      a.remove();
      environment.later(function () { window.URL.revokeObjectURL(file); }, 60000);
    },
  };
  function codeDrawing(rows, whose) {
    const size = rows.length + 8;
    let path = '';
    rows.forEach(function (row, r) {
      row.forEach(function (dark, c) { if (dark) path += 'M' + (c + 4) + ' ' + (r + 4) + 'h1v1h-1z'; });
    });
    return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ' + size + ' ' + size +
      '" shape-rendering="crispEdges" role="img" aria-label="Kod QR linku do ' + whose + '"><rect width="' + size +
      '" height="' + size + '" fill="#fff"/><path d="' + path + '" fill="#000"/></svg>';
  }

  // A backup file read as UTF-8: bytes that are no UTF-8 make it broken, not a name with a character put in.
  function readBackupFile() {
    const input = byId('backup-file');
    const file = input.files && input.files[0];
    if (!file) return;
    file.arrayBuffer().then(function (bytes) {
      input.value = '';
      let text = '';
      try {
        text = new window.TextDecoder('utf-8', { fatal: true }).decode(bytes);
      } catch (notUtf8) {
        text = '';
      }
      send({ type: 'backupRead', text: text });
    }, function () {
      input.value = '';
      send({ type: 'backupRead', text: null });
    });
  }
  function followAddress() {
    send({ type: 'addressChanged', entry: window.history.state, hash: location.hash });
  }

  // The bindings: [element, event, what it does].
  const BINDINGS = [
    [window, 'popstate', followAddress],
    [window, 'hashchange', followAddress],
    [window, 'storage', function (event) {
      send({ type: 'stored', key: event.key, value: event.newValue, old: event.oldValue, now: environment.now() });
    }],
    // Shown again from the back-forward cache: what other tabs wrote meanwhile came
    // as no event. WebKit puts the fields' starting texts back once the page is
    // shown: the sheet goes in again after.
    [window, 'pageshow', function (event) {
      if (!event.persisted) return;
      send({ type: 'shownAgain' });
      environment.later(function () { drawFields(drawn, null); }, 0);
    }],
    [byId('calculator'), 'submit', function (event) {
      event.preventDefault();
      send({ type: 'pressed', seen: seen() });
    }],
    // Every field's text is kept as it changes; the results only change on a press.
    [byId('calculator'), 'input', function (event) {
      const i = fields.indexOf(event.target);
      if (i < 0) return;
      send({ type: 'typed', sheet: drawn.shown, field: i, text: event.target.value });
    }],
    [nameField, 'input', function () { send({ type: 'typed', sheet: drawn.shown, field: 'name', text: nameField.value }); }],
    [choice, 'change', function () { send({ type: 'chose', sheet: choice.value }); }],
    [byId('new-sheet'), 'click', function () { send({ type: 'addNew' }); }],
    [byId('remove-sheet'), 'click', function () { send({ type: 'removeShown' }); }],
    [undoButton, 'click', function () { send({ type: 'undo' }); }],
    [byId('party-toggle'), 'click', function () { send({ type: 'partyToggled' }); }],
    [byId('share'), 'click', function () { send({ type: 'shareAsked', address: pageAddress(), seen: seen() }); }],
    [byId('show-qr'), 'click', function () {
      send({ type: 'shareAsked', asCode: true, address: pageAddress(), seen: seen() });
    }],
    [byId('share-party'), 'click', function () { send({ type: 'shareAsked', whole: true, address: pageAddress() }); }],
    [byId('show-party-qr'), 'click', function () {
      send({ type: 'shareAsked', whole: true, asCode: true, address: pageAddress() });
    }],
    [byId('save-file'), 'click', function () { send({ type: 'saveAsked' }); }],
    [byId('load-file'), 'click', function () { byId('backup-file').click(); }],
    [byId('backup-file'), 'change', readBackupFile],
    // Links pasted from a chat, read here: nothing is sent anywhere.
    [byId('paste-links'), 'click', function () {
      byId('pasted').value = '';
      pasteDialog.showModal();
    }],
    [byId('paste-add'), 'click', function () {
      pasteDialog.close();
      send({ type: 'linksPasted', text: byId('pasted').value });
    }],
    [byId('paste-cancel'), 'click', function () { pasteDialog.close(); }],
    [pasteDialog, 'close', function () { byId('paste-links').focus(); }],
    [byId('qr-close'), 'click', function () { qrDialog.close(); }],
    // However it closes (the button, Esc), the focus goes back to the button that opened it.
    [qrDialog, 'close', function () { if (qrOpener) qrOpener.focus(); }],
  ];
  attributes.forEach(function (field) {
    let hovered = false;
    BINDINGS.push([field, 'focus', function () { showHint(field, true); }],
      [field, 'blur', function () { showHint(field, hovered); }],
      [field, 'mouseenter', function () {
        hovered = true;
        showHint(field, true);
      }],
      [field, 'mouseleave', function () {
        hovered = false;
        showHint(field, document.activeElement === field);
      }],
      // Esc only puts a shown hint away, as a tooltip's Esc does.
      [field, 'keydown', function (event) { if (event.key === 'Escape') showHint(field, false); }]);
  });

  // Only a page from a web host makes a link someone else can open.
  ['share', 'show-qr', 'share-party', 'show-party-qr'].forEach(function (id) { byId(id).hidden = !fromWebHost; });
  // The address: at the load the history entry's sheet (a reload keeps the
  // entry), or a link's, or the sheet shown last; later, back and forward.
  send({ type: 'loaded', entry: window.history.state, hash: location.hash });
  BINDINGS.forEach(function (binding) { binding[0].addEventListener(binding[1], binding[2]); });
  environment.whenCoreReady(function (calls) {
    core = calls;
    send({ type: 'coreArrived', resultsOf: calls.resultsOf });
    attributes.filter(function (field) { return document.activeElement === field || field.matches(':hover'); })
      .forEach(function (field) { showHint(field, true); });
  });
  return tab;
}
