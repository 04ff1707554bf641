// One tab's sheets, the page's one authority over them. The page hands in what
// happens as a message ({ type: 'typed', sheet, field, text }, below) and gets
// back, from `update`, the whole drawing (the shown sheet's texts, the list, the
// party's rows, the status line, the address and its history entry) and the
// effects to carry out (a share, a code, a file to save, the focus moved, a
// wake-up). Other tabs' writes wait here until the next message or a quiet
// moment; a message is taken after them, and drawn once, with them.
import * as sheetStore from './sheet_store.js';
import * as linkCodec from './link_codec.js';
import { asFieldHolds } from './sheet_record.js';
import { backupText, readBackup } from './backup_format.js';
import { isOlderEntry, olderEntryEdits } from './older_releases.js';

const NOTHING_KEPT_END = ' Pokazana karta jest w adresie strony, a wszystkie karty możesz zapisać do pliku.';
const NOTHING_KEPT = {
  disk: 'Otwarty z dysku kalkulator nie zapisuje kart na tym urządzeniu.' + NOTHING_KEPT_END,
  refused: 'Ta przeglądarka nie pozwala zapisać kart na tym urządzeniu, więc nic nie zostaje zapisane.' +
    NOTHING_KEPT_END,
};
const LABEL_CLIP = 24;
// A burst of storage events (a file of thousands of sheets read in another tab)
// is taken once it has ended, or half a second on.
const QUIET_MS = 20;
const BURST_MS = 500;

function freshChanges() {
  return { list: false, labels: new Set(), party: false };
}

// options: { storage, mark, clock, fromDisk, starting ({ name, fields, results }) }.
// The first message is `loaded`, which shows the sheet the address names.
export function openTab(options) {
  return {
    store: sheetStore.openStore(options.storage, options.mark, options.clock),
    clock: options.clock,
    starting: options.starting,
    fromDisk: !!options.fromDisk,
    shown: null,
    removed: [],
    said: { text: '', link: null, serial: 0 },
    saidThisMessage: false,
    noted: false,
    waitingSaid: new Set(),
    listSeen: -1,
    persistAsked: false,
    address: { fragment: null, keepsHash: false, entry: null, serial: 0 },
    entryText: '',
    addressDue: false,
    hash: '',               // the address's fragment as the drawing leaves it
    brokenLinkSaid: false,
    resultsOf: null,        // the core's results of ten texts, once the module is there
    waitingPress: null,     // a press made before it: the sheet pressed
    toPress: [],            // sheets links added before it, wanting a press's results
    writesWaiting: [],      // other tabs' writes, not taken yet
    firstWaiting: 0,
    lastWaiting: 0,
    partyOpen: false,
    changes: freshChanges(),
    effects: [],
    list: [],               // the list as drawn: [{ id, label, sheet }], a new array where it changed
    rows: null,             // the party's rows as drawn, while it is open: [{ id, name, cells }]
    drawing: null,          // the last drawing answered
  };
}

// What happens in the page, each message one of:
//   loaded { entry, hash }, addressChanged { entry, hash }: the history entry and the fragment
//   typed { sheet, field (0 the level, 1 to 9 the attributes, or 'name'), text }: the sheet the fields showed
//   pressed { seen }: OBLICZ, `seen` ({ fields, name }) what the fields show, a browser's autofill included
//   chose { sheet }, chosenFromParty { sheet }, addNew, removeShown, undo, partyToggled
//   shareAsked { whole, asCode, address, seen }, shareDone { outcome, link, what }, codeFailed
//   saveAsked, backupRead { text (null: the file could not be read) }, linksPasted { text }
//   stored { key, value, old, now }: a storage event; woken { now }: the wake-up it asked for
//   shownAgain: back from the back-forward cache; keepAnswered { kept }; coreArrived { resultsOf }
// The answer: { drawing, effects }.
export function update(tab, message) {
  tab.saidThisMessage = false;
  tab.effects = [];
  if (message.type === 'stored') {
    // Only noted: the sheets are as they were, and so is the drawing (a burst is thousands of these).
    noteOtherTabsWrite(tab, message);
    return { drawing: tab.drawing, effects: tab.effects };
  }
  if (message.type === 'woken') {
    takeWritesWhenQuiet(tab, message.now);
  } else {
    takeOtherTabsWrites(tab);
    HANDLERS[message.type](tab, message);
  }
  settle(tab);
  tab.drawing = drawingOf(tab);
  return { drawing: tab.drawing, effects: tab.effects };
}

const HANDLERS = {
  loaded: function (tab, m) { followAddress(tab, m.entry, m.hash, true); },
  addressChanged: function (tab, m) { followAddress(tab, m.entry, m.hash, false); },
  typed: function (tab, m) { typeInto(tab, m.sheet, m.field, m.text); },
  pressed: function (tab, m) {
    takeUnseenTexts(tab, m.seen);
    pressShown(tab);
  },
  chose: function (tab, m) { chooseSheet(tab, m.sheet); },
  chosenFromParty: function (tab, m) {
    chooseSheet(tab, m.sheet);
    tab.partyOpen = false;
    tab.effects.push({ type: 'focus', to: 'level' });  // the table hides: the focus goes to the sheet it opened
  },
  addNew: function (tab) {
    show(tab, sheetStore.addSheet(tab.store, tab.starting));
    tab.effects.push({ type: 'focus', to: 'name' });
  },
  removeShown: removeShownSheet,
  undo: undoRemoval,
  partyToggled: function (tab) {
    tab.partyOpen = !tab.partyOpen;
    tab.changes.party = true;
  },
  shareAsked: function (tab, m) {
    takeUnseenTexts(tab, m.seen);
    const link = m.whole ? linkToShareParty(tab, m.address) : linkToShare(tab, m.address);
    if (!link) return;
    const what = m.whole ? 'do drużyny' : 'do karty';
    if (m.asCode) tab.effects.push({ type: 'showCode', link: link, whole: !!m.whole, whose: m.whole ? 'drużyny' : 'karty' });
    else tab.effects.push({ type: 'share', link: link, what: what });
  },
  shareDone: function (tab, m) {
    const said = {
      shared: ['Link ' + m.what + ' udostępniony.', null],
      cancelled: ['', null],
      copied: ['Skopiowano link ' + m.what + ': ', m.link],
      notCopied: ['Skopiuj ten link ' + m.what + ': ', m.link],
    }[m.outcome];
    say(tab, said[0], said[1]);
  },
  codeFailed: function (tab) { say(tab, 'Nie udało się zrobić kodu QR; udostępnij link.'); },
  saveAsked: function (tab) {
    const fileName = backupFileName(new Date(tab.clock()));
    const count = sheetStore.listSheets(tab.store).length;
    const sheets = sheetStore.listSheets(tab.store).map(function (id) { return sheetStore.plainSheet(tab.store, id); });
    tab.effects.push({ type: 'download', text: backupText(sheets), fileName: fileName });
    // The browser saves it, or asks where: the page cannot know when it is done.
    say(tab, 'Przekazano przeglądarce do zapisania plik ' + fileName + ' z ' + count + (count === 1 ? ' kartą.' : ' kartami.'));
  },
  backupRead: function (tab, m) {
    if (m.text === null) say(tab, 'Tego pliku nie da się odczytać; listy kart nic nie zmieniło.');
    else openBackup(tab, m.text);
  },
  linksPasted: function (tab, m) { openPastedLinks(tab, m.text); },
  shownAgain: function (tab) { sheetStore.takeStorageAgain(tab.store); },
  keepAnswered: function (tab, m) {
    if (m.kept) return;
    sayToo(tab, 'Przeglądarka może usunąć zapisane karty, gdy zabraknie jej miejsca; zapisz je do pliku, żeby ich nie stracić.');
  },
  coreArrived: function (tab, m) {
    tab.resultsOf = m.resultsOf;
    // A press made while the module was on its way is answered first.
    const pressed = tab.waitingPress;
    tab.waitingPress = null;
    if (pressed !== null && pressed === tab.shown) pressShown(tab);
    pressAdded(tab);
    tab.changes.party = true;  // its rows get their results
  },
};

// The backup's name for a day on this device's calendar, RRRR-MM-DD.
function backupFileName(today) {
  const two = function (n) { return (n < 10 ? '0' : '') + n; };
  return 'kalkulator-treningu-karty-' + today.getFullYear() + '-' + two(today.getMonth() + 1) + '-' +
    two(today.getDate()) + '.json';
}

function noteOtherTabsWrite(tab, m) {
  if (!tab.writesWaiting.length) {
    tab.firstWaiting = m.now;
    tab.effects.push({ type: 'wake', after: QUIET_MS });
  }
  tab.lastWaiting = m.now;
  tab.writesWaiting.push({ key: m.key, value: m.value, old: m.old });
}
function takeWritesWhenQuiet(tab, now) {
  if (!tab.writesWaiting.length) return;
  if (now - tab.lastWaiting < QUIET_MS && now - tab.firstWaiting < BURST_MS) {
    tab.effects.push({ type: 'wake', after: QUIET_MS });
    return;
  }
  takeOtherTabsWrites(tab);
}
// Other tabs' writes taken together: a file of thousands of sheets read in another tab is drawn here once.
function takeOtherTabsWrites(tab) {
  const writes = tab.writesWaiting;
  tab.writesWaiting = [];
  writes.forEach(function (write) { sheetStore.takeStorageChange(tab.store, write.key, write.value, write.old); });
}

function say(tab, text, link) {
  tab.said = { text: text, link: link || null, serial: tab.said.serial + 1 };
  tab.saidThisMessage = true;
}
function sayToo(tab, text) {
  const said = tab.said.text;
  say(tab, said && said.indexOf(text) < 0 ? said + ' ' + text : text);
}
// A word about keeping, after what this message said, if it said anything.
function sayAfterThisMessage(tab, text) {
  const before = tab.saidThisMessage && tab.said.text;
  say(tab, before ? before + ' ' + text : text, before ? tab.said.link : null);
}

// After every message: where nothing can be kept the status line says so once,
// with the message of that moment; the history entry carries every change
// waiting for room, with its stamps, so that a reload or a reopened tab takes
// them up, and the address the shown sheet as a link, where it waits. The
// browser is asked to keep the storage once a visit where two or more sheets are kept.
function settle(tab) {
  // Sheets other tabs changed: their entries drawn again.
  sheetStore.drainChangedSheets(tab.store).forEach(function (id) { tab.changes.labels.add(id); });
  // The shown sheet went from the list by another tab's change, whichever way it
  // reached this tab (a storage event, or a merge inside a write): one press
  // brings it back, and its fields lose the focus first, so that no key typed
  // meanwhile lands in the sheet shown instead.
  // (Where its latest texts came only with the removal, which carries none, they are not here to bring back.)
  if (tab.shown !== null && !sheetStore.isListed(tab.store, tab.shown)) {
    const whole = sheetStore.holdsTexts(tab.store, tab.shown);
    if (whole) tab.removed.push(tab.shown);
    tab.effects.push({ type: 'focus', to: 'undo', onlyFromFields: true });
    showKept(tab);
    say(tab, 'Pokazaną kartę usunięto w innym oknie.' + (whole ? ' Możesz cofnąć usunięcie.' : ''));
  }
  // A sheet whose key was deleted (by release 1.2.0, or by another app on the
  // origin) was removed by no tab of this release, which would offer to bring it
  // back: every tab that holds its texts offers it.
  sheetStore.drainSheetsRemovedByKey(tab.store).forEach(function (id) {
    if (tab.removed.indexOf(id) >= 0 || sheetStore.isListed(tab.store, id) || !sheetStore.holdsTexts(tab.store, id)) return;
    tab.removed.push(id);
    if (id !== tab.shown) {
      say(tab, 'Kartę „' + partyName(sheetStore.plainSheet(tab.store, id)) + '” usunięto poza tym oknem. Możesz cofnąć usunięcie.');
    }
  });
  // The whole list is drawn again only where sheets came, went or moved.
  const listChanges = sheetStore.listChanges(tab.store);
  if (listChanges !== tab.listSeen) {
    tab.listSeen = listChanges;
    tab.changes.list = true;
  }
  const keeps = sheetStore.keepsSheets(tab.store);
  if (keeps) tab.waitingSaid.clear();
  if (!keeps && sheetStore.othersFit(tab.store)) {
    sayWhatDoesNotFit(tab);
  } else if (!keeps && !tab.noted) {
    tab.noted = true;
    sayAfterThisMessage(tab, NOTHING_KEPT[tab.fromDisk ? 'disk' : 'refused']);
  }
  let fragment = '';
  if (!sheetStore.keepsSheet(tab.store, tab.shown)) {
    const sheet = sheetStore.plainSheet(tab.store, tab.shown);
    fragment = linkCodec.sheetFragment(sheet.fields, sheet.name);
    if (fragment.length > linkCodec.FRAGMENT_LIMIT) fragment = '';  // the entry alone carries it
  }
  const changes = keeps ? [] : sheetStore.waitingChanges(tab.store);
  const entryText = tab.shown + '\n' + JSON.stringify(changes);
  if (fragment !== tab.address.fragment || entryText !== tab.entryText || tab.addressDue) {
    tab.entryText = entryText;
    tab.addressDue = false;
    // A fragment that is no good sheet of ours (another kind, a broken link) stays where it is.
    const keepsHash = !fragment && !linkCodec.linkOf(tab.hash);
    tab.hash = fragment || (keepsHash ? tab.hash : '');
    tab.address = { fragment: fragment, keepsHash: keepsHash, entry: { karta: tab.shown, zmiany: changes },
      serial: tab.address.serial + 1 };
  }
  if (keeps && !tab.persistAsked && sheetStore.listSheets(tab.store).length >= 2) {
    tab.persistAsked = true;
    tab.effects.push({ type: 'askToKeep' });
  }
}

// The one place that puts a sheet in the fields.
function show(tab, id) {
  tab.shown = id;
  if (tab.waitingPress !== id) tab.waitingPress = null;  // it was the other sheet's
  sheetStore.rememberShown(tab.store, id);
}
// The sheet shown last on this device, or the first kept, or a new starting one.
function showKept(tab) {
  const listed = sheetStore.listSheets(tab.store);
  const id = sheetStore.shownLast(tab.store) || listed[0];
  if (id) show(tab, id); else show(tab, sheetStore.addSheet(tab.store, tab.starting));
}

// Texts the fields show that the sheet does not hold came with no input event (a
// browser's autofill): they are taken as typed, so that what is pressed or shared is kept.
function takeUnseenTexts(tab, seen) {
  if (!seen) return;
  const held = sheetStore.plainSheet(tab.store, tab.shown);
  seen.fields.forEach(function (text, i) { if (text !== held.fields[i]) typeInto(tab, tab.shown, i, text); });
  if (seen.name !== held.name) typeInto(tab, tab.shown, 'name', seen.name);
}
// OBLICZ on the shown sheet: its results kept with it and said. Made before the
// module is ready, it waits for it, unless another sheet is shown meanwhile.
function pressShown(tab) {
  if (!tab.resultsOf) {
    tab.waitingPress = tab.shown;
    return;
  }
  const texts = sheetStore.plainSheet(tab.store, tab.shown).fields;
  const results = tab.resultsOf(texts);
  sheetStore.changeSheet(tab.store, tab.shown, 'results', results);
  tab.changes.labels.add(tab.shown);
  tab.effects.push({ type: 'announce', results: results });
}
// Sheets links added before the module was there: each given the results a press would keep.
function pressAdded(tab) {
  const ids = tab.toPress;
  tab.toPress = [];
  ids.forEach(function (id) {
    sheetStore.readStoredSheet(tab.store, id);
    if (!sheetStore.isListed(tab.store, id)) return;
    sheetStore.changeSheet(tab.store, id, 'results', tab.resultsOf(sheetStore.plainSheet(tab.store, id).fields));
    tab.changes.labels.add(id);
  });
}

// The link that shares the shown sheet from the page at `address`; null where it
// would pass the bound, and the player is told what to shorten.
function linkToShare(tab, address) {
  const sheet = sheetStore.plainSheet(tab.store, tab.shown);
  const link = address + linkCodec.sheetFragment(sheet.fields, sheet.name);
  if (link.length <= linkCodec.LIMIT) return link;
  const longest = Math.max.apply(null, sheet.fields.map(function (text) { return linkCodec.encodeText(text).length; }));
  say(tab, 'Ta karta jest za długa na link: wyszłoby ' + link.length + ' znaków, a link może mieć najwyżej ' +
    linkCodec.LIMIT + '. ' + (linkCodec.encodeText(sheet.name).length > longest ? 'Skróć imię postaci.'
    : 'Skróć najdłuższe pola.'));
  return null;
}
// The link that carries every listed sheet from the page at `address`; null
// where the party passes the bound, and the player is told how many sheets fit.
function linkToShareParty(tab, address) {
  const party = sheetStore.listSheets(tab.store).map(function (id) { return sheetStore.plainSheet(tab.store, id); });
  const link = address + linkCodec.partyFragment(party);
  if (link.length <= linkCodec.LIMIT) return link;
  let fit = 0;
  while ((address + linkCodec.partyFragment(party.slice(0, fit + 1))).length <= linkCodec.LIMIT) fit++;
  say(tab, 'Drużyna jest za duża na jeden link: zmieści się w nim ' + fit + ' z ' + party.length + ' kart. ' +
    'Całą drużynę przekażesz w pliku: „Zapisz karty do pliku”.');
  return null;
}

// A field or the name typed in the sheet the player saw (`seen`); nothing
// changes where another sheet is shown by then. What the storage holds of it is
// taken first: a removal made in another tab whose event has not come yet
// refuses the key, and the player is told (settle).
function typeInto(tab, seen, part, value) {
  sheetStore.readStoredSheet(tab.store, seen);
  if (seen !== tab.shown || !sheetStore.isListed(tab.store, seen)) return;
  sheetStore.changeSheet(tab.store, seen, part, value);
  tab.changes.labels.add(seen);
}
// Where the storage takes other sheets but not some, those are named, each
// once while it waits: the player knows which sheet's changes are not kept.
function sayWhatDoesNotFit(tab) {
  const waiting = sheetStore.waitingSheets(tab.store);
  if (waiting.every(function (id) { return tab.waitingSaid.has(id); })) return;
  tab.waitingSaid = new Set(waiting);
  const names = waiting.map(function (id) { return '„' + partyName(sheetStore.plainSheet(tab.store, id)) + '”'; });
  const one = names.length === 1;
  sayAfterThisMessage(tab, (one ? 'Karta ' : 'Karty ') + names.join(', ') + (one ? ' nie mieści się' : ' nie mieszczą się') +
    ' w pamięci przeglądarki, więc ' + (one ? 'jej' : 'ich') + ' ostatnie zmiany nie są zapisane; pozostałe ' +
    'karty są zapisane.' + (waiting.indexOf(tab.shown) >= 0 ? NOTHING_KEPT_END : ' Wszystkie karty możesz ' +
    'zapisać do pliku.'));
}

function chooseSheet(tab, id) {
  if (sheetStore.isListed(tab.store, id) && id !== tab.shown) show(tab, id);
}
function removeShownSheet(tab) {
  const name = sheetStore.plainSheet(tab.store, tab.shown).name;
  sheetStore.removeSheet(tab.store, tab.shown);
  tab.removed.push(tab.shown);
  showKept(tab);
  say(tab, 'Usunięto kartę' + (name ? ' „' + name + '”' : '') + '. Możesz cofnąć usunięcie.');
}
function undoRemoval(tab) {
  const id = tab.removed.pop();
  if (id === undefined) return;
  // Another tab's change made meanwhile came stored with the removal, without
  // its text: this tab cannot bring the sheet back whole, and does not.
  sheetStore.readStoredSheet(tab.store, id);
  if (!sheetStore.isListed(tab.store, id) && !sheetStore.holdsTexts(tab.store, id)) {
    say(tab, 'Tej karty nie da się przywrócić: w innym oknie zmieniono ją, zanim ją usunięto, a tej zmiany tu nie ma.');
    return;
  }
  if (!sheetStore.isListed(tab.store, id)) sheetStore.bringBackSheet(tab.store, id);
  show(tab, id);
  const name = sheetStore.plainSheet(tab.store, id).name;
  say(tab, 'Przywrócono kartę' + (name ? ' „' + name + '”' : '') + '.');
}

// A link ({ texts, name }) adds its sheet to the list, shows it and presses it;
// the same link again, while its sheet is unchanged, shows that sheet.
function openLink(tab, link) {
  const texts = link.fields.map(asFieldHolds);
  const name = asFieldHolds(link.name);
  const found = sheetStore.findSheet(tab.store, name, texts);
  if (found) {
    show(tab, found);
    say(tab, 'Ta karta z linku już jest na liście kart; oto ona.');
    return;
  }
  show(tab, sheetStore.addSheet(tab.store, { name: name, fields: texts, results: ['', ''] }));
  if (sheetStore.keepsSheets(tab.store)) {
    say(tab, 'Karta z linku została dodana do listy kart. Pozostałe karty się nie zmieniły.');
  }
  pressShown(tab);
}

// What the address names: `entry` the history entry (as `settle` made it, or
// as an older release did, or anything else), `hash` the fragment. At a load the
// entry's waiting changes are taken up as they were stamped, and its sheet
// shown; an older release's entry stands for the edits that release meant
// (older_releases.js). Back and forward only show the entry's sheet.
function followAddress(tab, entry, hash, atLoad) {
  let link = linkCodec.linkOf(hash);
  entry = entry && typeof entry === 'object' ? entry : {};
  const id = typeof entry.karta === 'string' ? entry.karta : null;
  // No page of ours offers a longer link: read, such links would each add a sheet
  // of up to 65,536 characters, and some eighty fill the storage. The tab's own
  // address (its entry names a sheet) may carry more, where nothing is kept.
  if (link && id === null && linkCodec.fragmentOf(link).length > linkCodec.LIMIT) link = false;
  const brokenBefore = tab.brokenLinkSaid;
  tab.brokenLinkSaid = link === false;
  if (atLoad) sheetStore.takeWaitingChanges(tab.store, entry.zmiany);
  const known = id !== null && sheetStore.isListed(tab.store, id);
  if (link && link.party) {
    openParty(tab, link.party);
    if (tab.shown === null) showKept(tab);
  } else if (known && atLoad && link && isOlderEntry(entry)) {
    olderEntryEdits(entry, link, sheetStore.plainSheet(tab.store, id)).forEach(function (edit) {
      sheetStore.changeSheet(tab.store, id, edit[0], edit[1]);
    });
    tab.changes.labels.add(id);
    show(tab, id);
  } else if (known) {
    show(tab, id);
  } else if (link) {
    openLink(tab, link);
  } else if (tab.shown === null) {
    showKept(tab);
  }
  if (link === false) say(tab, 'Ten link nie niesie poprawnej karty, więc pola zostały bez zmian.');
  else if (brokenBefore && !tab.saidThisMessage) say(tab, '');  // the message was about the address before
  // Another history entry: it is to carry what waits, as the one left did.
  tab.hash = hash;
  tab.addressDue = true;
}

// Sheets from links, each added unless a listed sheet has its name and ten texts
// (the rule of a sheet's link): the ids added, the first shown. Each comes with the
// results a press would keep: worked out now where the module is there, so that it
// is written once; else once it comes.
function addLinkSheets(tab, sheets) {
  const added = sheetStore.addLinkedSheets(tab.store, sheets.map(function (sheet) {
    return { name: asFieldHolds(sheet.name), fields: sheet.fields.map(asFieldHolds) };
  }), tab.resultsOf);
  if (added.length) show(tab, added[0]);
  if (!tab.resultsOf) tab.toPress = tab.toPress.concat(added);
  return added;
}
function sayAdded(tab, from, added, already, unread) {
  say(tab, (added ? 'Dodano ' + from + ' ' + added + countWord(added, ' kartę', ' karty', ' kart') + '.'
    : 'Nie dodano ' + from + ' żadnej karty.') +
    (already ? ' ' + already + ' już ' + countWord(already, 'była', 'były', 'było') + ' na liście.' : '') +
    (unread ? ' ' + unread + countWord(unread, ' linku', ' linków', ' linków') + ' nie da się odczytać.' : ''));
}
// A party's link: each sheet not listed yet added, none changed, and the party shown.
function openParty(tab, party) {
  const added = addLinkSheets(tab, party);
  sayAdded(tab, 'z linku drużyny', added.length, party.length - added.length, 0);
  tab.partyOpen = true;
  tab.changes.party = true;
}
// Text a player pasted (a chat's messages): every sheet's and party's link in it.
function openPastedLinks(tab, text) {
  const sheets = [];
  let unread = 0;
  linkCodec.fragmentsIn(text).forEach(function (fragment) {
    const link = linkCodec.linkOf(fragment);
    if (!link || linkCodec.fragmentOf(link).length > linkCodec.LIMIT) unread++;
    else if (link.party) sheets.push.apply(sheets, link.party);
    else sheets.push(link);
  });
  if (!sheets.length && !unread) {
    say(tab, 'W tym tekście nie ma linków do kart ani do drużyny; listy kart nic nie zmieniło.');
    return;
  }
  const added = addLinkSheets(tab, sheets);
  sayAdded(tab, 'z wklejonych linków', added.length, sheets.length - added.length, unread);
}
// A backup file's text: its sheets added but those listed already.
function openBackup(tab, text) {
  const backup = readBackup(text);
  if (backup.problem) {
    say(tab, {
      broken: 'Tego pliku nie da się odczytać jako kart kalkulatora; listy kart nic nie zmieniło.',
      foreign: 'To nie jest plik kart Kalkulatora treningu; listy kart nic nie zmieniło.',
      newer: 'Ten plik zapisała nowsza wersja kalkulatora; odśwież stronę albo zaktualizuj aplikację. ' +
        'Listy kart nic nie zmieniło.',
    }[backup.problem]);
    return;
  }
  const added = sheetStore.addBackup(tab.store, backup.sheets);
  const already = backup.sheets.length - added.length;
  if (added.length) show(tab, added[0]);
  say(tab, (added.length ? 'Wczytano z pliku ' + added.length + countWord(added.length, ' kartę', ' karty', ' kart') + '.'
    : 'W pliku nie ma nowych kart.') +
    (already ? ' ' + already + ' z pliku już ' + countWord(already, 'była', 'były', 'było') + ' na liście.' : ''));
}
// Polish counts in three forms: 1 kartę, 2–4 (but 12–14) karty, else kart.
function countWord(count, one, few, many) {
  const tens = count % 100;
  const units = count % 10;
  return count === 1 ? one : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few : many;
}

// A text cut to the list's width on a whole character, never inside a pair of
// code units.
function clip(text) {
  const characters = Array.from(text);
  return characters.length > LABEL_CLIP ? characters.slice(0, LABEL_CLIP - 1).join('') + '…' : text;
}
function isBlank(text) {
  return !/\S/.test(text);
}
// A sheet as the list names it: its name, or, unnamed (or named with spaces
// only), its level and first values.
function sheetLabel(sheet) {
  if (!isBlank(sheet.name)) return clip(sheet.name) + ' (poziom ' + clip(sheet.fields[0]) + ')';
  return 'Bez imienia (poziom ' + clip(sheet.fields[0]) + ': ' + sheet.fields.slice(1, 4).map(clip).join(', ') + ')';
}
// A sheet as the party's row names it: its whole name, or its label.
function partyName(sheet) {
  return isBlank(sheet.name) ? sheetLabel(sheet) : sheet.name;
}

// The whole drawing. The list and the party's rows are made again only where
// they changed, entry by entry, so that an unchanged one is the same object as
// in the drawing before: the page redraws what differs, and a key at thousands
// of sheets costs what one entry does.
function drawingOf(tab) {
  const changes = tab.changes;
  tab.changes = freshChanges();
  if (changes.list) {
    tab.list = sheetStore.listSheets(tab.store).map(function (id) { return listEntry(tab, id); });
  } else if (changes.labels.size) {
    tab.list = tab.list.map(function (entry) { return changes.labels.has(entry.id) ? listEntry(tab, entry.id) : entry; });
  }
  if (!tab.partyOpen) {
    tab.rows = null;
  } else if (changes.list || changes.party || tab.rows === null) {
    tab.rows = tab.list.map(function (entry) { return partyRow(tab, entry); });
  } else if (changes.labels.size) {
    // The rows stand in the list's order, each made from its entry.
    tab.rows = tab.rows.map(function (row, i) { return changes.labels.has(row.id) ? partyRow(tab, tab.list[i]) : row; });
  }
  const sheet = sheetStore.plainSheet(tab.store, tab.shown);
  return {
    shown: tab.shown, fields: sheet.fields, name: sheet.name, results: sheet.results,
    list: tab.list, party: tab.rows, undo: tab.removed.length > 0, status: tab.said, address: tab.address,
    calculates: tab.resultsOf !== null,
  };
}
// A list's entry, with the sheet's texts it was made from, which its party row reads too.
function listEntry(tab, id) {
  const sheet = sheetStore.plainSheet(tab.store, id);
  return { id: id, label: sheetLabel(sheet), sheet: sheet };
}
// A party's row: the name, the two results (worked out from its texts, as OBLICZ
// would), then the level and the attributes: on a phone what a game master reads
// first is in view first.
function partyRow(tab, entry) {
  const sheet = entry.sheet;
  const results = tab.resultsOf ? tab.resultsOf(sheet.fields) : ['…', '…'];
  return { id: entry.id, name: partyName(sheet), cells: results.concat(sheet.fields) };
}
