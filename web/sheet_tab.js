'use strict';
// One tab's sheets, without the page: which kept sheet is shown, the sheets
// removed here that can be brought back, what the address carries and what the
// status line says, given what happens (a field typed, a sheet chosen, added,
// removed or brought back, a link or a backup opened, another tab's write). Every
// event ends in `settle`, which decides the address and the word about keeping
// nothing. What the page must draw again is gathered in `view`, which the page
// takes after each event: the whole list, the entries of some sheets, the fields,
// the status line, the address.
const KalkTab = (function (KalkSheets, KalkLink) {
  const NOTHING_KEPT_END = ' Pokazana karta jest w adresie strony, a wszystkie karty możesz zapisać do pliku.';
  const NOTHING_KEPT = {
    disk: 'Otwarty z dysku kalkulator nie zapisuje kart na tym urządzeniu.' + NOTHING_KEPT_END,
    refused: 'Ta przeglądarka nie pozwala zapisać kart na tym urządzeniu, więc nic nie zostaje zapisane.' +
      NOTHING_KEPT_END,
  };
  const LABEL_CLIP = 24;

  function freshView() {
    return { list: false, chosen: false, labels: new Set(), fields: false, said: false, address: false,
      undo: false, focusOut: false, askToKeep: false, party: false };
  }

  // options: { storage, mark, clock, fromDisk, starting ({ name, fields, results }) }.
  // The sheet shown first comes from the address: `followAddress(tab, entry, link, true)`.
  function openTab(options) {
    return {
      store: KalkSheets.openStore(options.storage, options.mark, options.clock),
      starting: options.starting,
      fromDisk: !!options.fromDisk,
      shown: null,
      removed: [],
      said: { text: '', link: null },
      noted: false,
      waitingSaid: new Set(),
      listSeen: -1,
      persistAsked: false,
      fragment: null,
      entry: null,
      entryText: '',
      brokenLinkSaid: false,
      waitingPress: null,
      toPress: [],
      view: freshView(),
    };
  }
  // What to draw since the last call, with what the page draws it from: the
  // shown sheet, the address's fragment and its history entry, the status line's words.
  function takeView(tab) {
    const view = tab.view;
    tab.view = freshView();
    view.shown = tab.shown;
    view.fragment = tab.fragment;
    view.entry = tab.entry;
    view.saying = tab.said;
    return view;
  }

  function say(tab, text, link) {
    tab.said = { text: text, link: link || null };
    tab.view.said = true;
  }
  function sayToo(tab, text) {
    const said = tab.said.text;
    say(tab, said && said.indexOf(text) < 0 ? said + ' ' + text : text);
  }
  // A word about keeping, after what this event said, if it said anything.
  function sayAfterThisEvent(tab, text) {
    say(tab, tab.view.said && tab.said.text ? tab.said.text + ' ' + text : text, tab.view.said ? tab.said.link : null);
  }

  // After every event: where nothing can be kept the status line says so once,
  // with the message of that moment; the history entry carries every change
  // waiting for room, with its stamps, so that a reload or a reopened tab takes
  // them up, and the address the shown sheet as a link, where it waits. The
  // browser is asked to keep the storage once a visit where two or more sheets are kept.
  function settle(tab) {
    // Sheets other tabs changed: their entries drawn again, and the fields where one is shown.
    KalkSheets.takeChangedSheets(tab.store).forEach(function (id) {
      tab.view.labels.add(id);
      if (id === tab.shown) tab.view.fields = true;
    });
    // The shown sheet went from the list by another tab's change, whichever way it
    // reached this tab (a storage event, or a merge inside a write): one press
    // brings it back, and its fields lose the focus first, so that no key typed
    // meanwhile lands in the sheet shown instead.
    // (Where its latest texts came only with the removal, which carries none, they are not here to bring back.)
    if (tab.shown !== null && !KalkSheets.isListed(tab.store, tab.shown)) {
      const whole = KalkSheets.holdsTexts(tab.store, tab.shown);
      if (whole) tab.removed.push(tab.shown);
      tab.view.undo = true;
      tab.view.focusOut = true;
      showKept(tab);
      say(tab, 'Pokazaną kartę usunięto w innym oknie.' + (whole ? ' Możesz cofnąć usunięcie.' : ''));
    }
    // A sheet whose key was deleted (by release 1.2.0, or by another app on the
    // origin) was removed by no tab of this release, which would offer to bring it
    // back: every tab that holds its texts offers it.
    KalkSheets.takeSheetsRemovedByKey(tab.store).forEach(function (id) {
      if (tab.removed.indexOf(id) >= 0 || KalkSheets.isListed(tab.store, id) || !KalkSheets.holdsTexts(tab.store, id)) return;
      tab.removed.push(id);
      tab.view.undo = true;
      if (id !== tab.shown) {
        say(tab, 'Kartę „' + partyName(KalkSheets.plainSheet(tab.store, id)) + '” usunięto poza tym oknem. Możesz cofnąć usunięcie.');
      }
    });
    // The whole list is drawn again only where sheets came, went or moved.
    const listChanges = KalkSheets.listChanges(tab.store);
    if (listChanges !== tab.listSeen) {
      tab.listSeen = listChanges;
      tab.view.list = true;
    }
    const keeps = KalkSheets.keepsSheets(tab.store);
    if (keeps) tab.waitingSaid.clear();
    if (!keeps && KalkSheets.othersFit(tab.store)) {
      sayWhatDoesNotFit(tab);
    } else if (!keeps && !tab.noted) {
      tab.noted = true;
      sayAfterThisEvent(tab, NOTHING_KEPT[tab.fromDisk ? 'disk' : 'refused']);
    }
    let fragment = '';
    if (!KalkSheets.keepsSheet(tab.store, tab.shown)) {
      const sheet = shownSheet(tab);
      fragment = KalkLink.sheetFragment(sheet.fields, sheet.name);
      if (fragment.length > KalkLink.FRAGMENT_LIMIT) fragment = '';  // the entry alone carries it
    }
    const changes = keeps ? [] : KalkSheets.waitingChanges(tab.store);
    const entryText = tab.shown + '\n' + JSON.stringify(changes);
    if (fragment !== tab.fragment || entryText !== tab.entryText) {
      tab.fragment = fragment;
      tab.entryText = entryText;
      tab.entry = { karta: tab.shown, zmiany: changes };
      tab.view.address = true;
    }
    if (keeps && !tab.persistAsked && KalkSheets.listSheets(tab.store).length >= 2) {
      tab.persistAsked = true;
      tab.view.askToKeep = true;
    }
  }

  // The one place that puts a sheet in the fields.
  function show(tab, id) {
    tab.shown = id;
    if (tab.waitingPress && tab.waitingPress.sheet !== id) tab.waitingPress = null;  // it was the other sheet's
    KalkSheets.rememberShown(tab.store, id);
    tab.view.fields = true;
    tab.view.chosen = true;
    tab.view.address = true;
  }
  // The sheet shown last on this device, or the first kept, or a new starting one.
  function showKept(tab) {
    const listed = KalkSheets.listSheets(tab.store);
    const id = KalkSheets.shownLast(tab.store) || listed[0];
    if (id) show(tab, id); else show(tab, KalkSheets.addSheet(tab.store, tab.starting));
  }

  // OBLICZ: the shown sheet and the texts the fields hold at the press. Made
  // before the module is ready (`ready` false), it waits, and `takeWaitingPress`
  // gives it once the module is there, unless another sheet was shown meanwhile.
  function press(tab, texts, ready) {
    const made = { sheet: tab.shown, texts: texts };
    tab.waitingPress = ready ? null : made;
    return ready ? made : null;
  }
  function takeWaitingPress(tab) {
    const made = tab.waitingPress;
    tab.waitingPress = null;
    return made;
  }

  // The link that shares `sheet` ({ fields, name } as the player sees it) from
  // the page at `address`; null where it would pass the bound, and the player is
  // told what to shorten.
  function linkToShare(tab, address, sheet) {
    const link = address + KalkLink.sheetFragment(sheet.fields, sheet.name);
    if (link.length <= KalkLink.LIMIT) return link;
    const longest = Math.max.apply(null, sheet.fields.map(function (text) { return KalkLink.encodeText(text).length; }));
    say(tab, 'Ta karta jest za długa na link: wyszłoby ' + link.length + ' znaków, a link może mieć najwyżej ' +
      KalkLink.LIMIT + '. ' + (KalkLink.encodeText(sheet.name).length > longest ? 'Skróć imię postaci.'
      : 'Skróć najdłuższe pola.'));
    return null;
  }

  // Whether the sheet the player saw is the one shown, and still listed.
  function stillShown(tab, seen) {
    return seen === tab.shown && KalkSheets.isListed(tab.store, seen);
  }
  // A field (0 the level, 1 to 9 the attributes) or the name typed in the sheet
  // the player saw; false where another sheet is shown by then, and nothing changes.
  // What the storage holds of it is taken first: a removal made in another tab
  // whose event has not come yet refuses the key, and the player is told.
  function typeInto(tab, seen, part, value) {
    KalkSheets.readStoredSheet(tab.store, seen);
    if (!stillShown(tab, seen)) {
      settle(tab);
      return false;
    }
    KalkSheets.changeSheet(tab.store, seen, part, value);
    tab.view.labels.add(seen);
    settle(tab);
    return true;
  }
  // Where the storage takes other sheets but not some, those are named, each
  // once while it waits: the player knows which sheet's changes are not kept.
  function sayWhatDoesNotFit(tab) {
    const waiting = KalkSheets.waitingSheets(tab.store);
    if (waiting.every(function (id) { return tab.waitingSaid.has(id); })) return;
    tab.waitingSaid = new Set(waiting);
    const names = waiting.map(function (id) { return '„' + partyName(KalkSheets.plainSheet(tab.store, id)) + '”'; });
    const one = names.length === 1;
    sayAfterThisEvent(tab, (one ? 'Karta ' : 'Karty ') + names.join(', ') + (one ? ' nie mieści się' : ' nie mieszczą się') +
      ' w pamięci przeglądarki, więc ' + (one ? 'jej' : 'ich') + ' ostatnie zmiany nie są zapisane; pozostałe ' +
      'karty są zapisane.' + (waiting.indexOf(tab.shown) >= 0 ? NOTHING_KEPT_END : ' Wszystkie karty możesz ' +
      'zapisać do pliku.'));
  }

  // The results of a press on the sheet the player saw, worked out from `texts`.
  // False where it is no longer shown, or its texts changed meanwhile in another
  // tab: the fields are drawn again, and the press is to be made again.
  function keepResults(tab, seen, results, texts) {
    const kept = stillShown(tab, seen) && keepResultsOf(tab, seen, results, texts);
    settle(tab);
    return kept;
  }
  // The results worked out from `texts` kept with sheet `id`, where it is listed and
  // still holds those texts.
  function keepResultsOf(tab, id, results, texts) {
    KalkSheets.readStoredSheet(tab.store, id);
    if (!KalkSheets.isListed(tab.store, id)) return false;
    const now = KalkSheets.plainSheet(tab.store, id);
    if (texts.some(function (text, i) { return text !== now.fields[i]; })) return false;
    KalkSheets.changeSheet(tab.store, id, 'results', results);
    return true;
  }
  // Sheets that links added with no results, once each: the page works their
  // results out as a press would, and keeps them (`keepAddedResults`).
  function takeSheetsToPress(tab) {
    const ids = tab.toPress;
    tab.toPress = [];
    return ids;
  }
  function keepAddedResults(tab, id, results, texts) {
    keepResultsOf(tab, id, results, texts);
    settle(tab);
  }
  function chooseSheet(tab, id) {
    if (KalkSheets.isListed(tab.store, id) && id !== tab.shown) show(tab, id);
    settle(tab);
  }
  function addNewSheet(tab) {
    show(tab, KalkSheets.addSheet(tab.store, tab.starting));
    settle(tab);
  }
  function removeShownSheet(tab) {
    const name = KalkSheets.plainSheet(tab.store, tab.shown).name;
    KalkSheets.removeSheet(tab.store, tab.shown);
    tab.removed.push(tab.shown);
    tab.view.undo = true;
    showKept(tab);
    say(tab, 'Usunięto kartę' + (name ? ' „' + name + '”' : '') + '. Możesz cofnąć usunięcie.');
    settle(tab);
  }
  function undoRemoval(tab) {
    const id = tab.removed.pop();
    if (id === undefined) return;
    tab.view.undo = true;
    // Another tab's change made meanwhile came stored with the removal, without
    // its text: this tab cannot bring the sheet back whole, and does not.
    KalkSheets.readStoredSheet(tab.store, id);
    if (!KalkSheets.isListed(tab.store, id) && !KalkSheets.holdsTexts(tab.store, id)) {
      say(tab, 'Tej karty nie da się przywrócić: w innym oknie zmieniono ją, zanim ją usunięto, a tej zmiany tu nie ma.');
      settle(tab);
      return;
    }
    if (!KalkSheets.isListed(tab.store, id)) KalkSheets.bringBackSheet(tab.store, id);
    show(tab, id);
    const name = KalkSheets.plainSheet(tab.store, id).name;
    say(tab, 'Przywrócono kartę' + (name ? ' „' + name + '”' : '') + '.');
    settle(tab);
  }
  function canUndo(tab) {
    return tab.removed.length > 0;
  }

  // A link ({ texts, name }) adds its sheet to the list and shows it; the same
  // link again, while its sheet is unchanged, shows that sheet. True where the
  // sheet is new and wants the results of a press.
  function openLink(tab, link) {
    const texts = link.texts.map(KalkSheets.asFieldHolds);
    const name = KalkSheets.asFieldHolds(link.name);
    const found = KalkSheets.findSheet(tab.store, name, texts);
    if (found) {
      show(tab, found);
      say(tab, 'Ta karta z linku już jest na liście kart; oto ona.');
      settle(tab);
      return false;
    }
    show(tab, KalkSheets.addSheet(tab.store, { name: name, fields: texts, results: ['', ''] }));
    if (KalkSheets.keepsSheets(tab.store)) {
      say(tab, 'Karta z linku została dodana do listy kart. Pozostałe karty się nie zmieniły.');
    }
    settle(tab);
    return true;
  }

  // What the address names: `entry` the history entry (as `settle` made it, or
  // as an older release did, or anything else), `link` the fragment's sheet (null
  // for none, false for a broken link). At a load the entry's waiting changes are
  // taken up as they were stamped, and its sheet shown. Release 1.3.0's entry
  // named the parts (`czesci`) changed while nothing was kept: where its sheet is
  // kept, those parts of the address are taken as edits of it. Release 1.2.0's
  // named none: at a reload it showed the kept sheet and left the address's copy,
  // which may be older than every kept change, and so does this. Back and forward
  // only show the entry's sheet. True where a press is wanted.
  function followAddress(tab, entry, link, atLoad) {
    entry = entry && typeof entry === 'object' ? entry : {};
    const id = typeof entry.karta === 'string' ? entry.karta : null;
    // No page of ours offers a longer link: read, such links would each add a sheet
    // of up to 65,536 characters, and some eighty fill the storage. The tab's own
    // address (its entry names a sheet) may carry more, where nothing is kept.
    if (link && id === null && KalkLink.fragmentOf(link).length > KalkLink.LIMIT) link = false;
    const brokenBefore = tab.brokenLinkSaid;
    tab.brokenLinkSaid = link === false;
    if (atLoad) KalkSheets.takeWaitingChanges(tab.store, entry.zmiany);
    let press = false;
    const known = id !== null && KalkSheets.isListed(tab.store, id);
    if (link && link.party) {
      openParty(tab, link.party);
      if (tab.shown === null) showKept(tab);
    } else if (known && atLoad && link && !Array.isArray(entry.zmiany) && Array.isArray(entry.czesci)) {
      takeAddressTexts(tab, id, link, entry.czesci);
      show(tab, id);
    } else if (known) {
      if (id !== tab.shown) show(tab, id);
    } else if (link) {
      press = openLink(tab, link);
    } else if (tab.shown === null) {
      showKept(tab);
    }
    if (link === false) say(tab, 'Ten link nie niesie poprawnej karty, więc pola zostały bez zmian.');
    else if (brokenBefore && !tab.view.said) say(tab, '');  // the message was about the address before
    settle(tab);
    tab.view.address = true;  // another history entry: it is to carry what waits, as the one left did
    return press;
  }
  function takeAddressTexts(tab, id, link, parts) {
    const kept = KalkSheets.plainSheet(tab.store, id);
    const newer = function (part) { return parts.indexOf(part) >= 0; };
    const name = KalkSheets.asFieldHolds(link.name);
    link.texts.map(KalkSheets.asFieldHolds).forEach(function (text, i) {
      if (newer(i) && text !== kept.fields[i]) KalkSheets.changeSheet(tab.store, id, i, text);
    });
    if (newer('name') && name !== kept.name) KalkSheets.changeSheet(tab.store, id, 'name', name);
    tab.view.labels.add(id);
  }

  // Other tabs' writes, as storage events brought them ([{ key, value, old }]), taken
  // together: a file of thousands of sheets read in another tab is drawn here once.
  function takeOtherTabsWrites(tab, writes) {
    writes.forEach(function (write) { KalkSheets.takeStorageChange(tab.store, write.key, write.value, write.old); });
    settle(tab);
  }

  // Shown again from the back-forward cache: what other tabs wrote meanwhile came as no event.
  function takeStorageAgain(tab) {
    KalkSheets.takeStorageAgain(tab.store);
    settle(tab);
  }

  // Sheets from links, each added unless a listed sheet has its name and ten texts
  // (the rule of a sheet's link): the ids added. Each comes with the results a press
  // would keep: worked out by `resultsOf(texts)` where the page can already (the
  // module is ready), so that it is written once; else once the module is there.
  function addLinkSheets(tab, sheets, resultsOf) {
    const added = KalkSheets.addLinkedSheets(tab.store, sheets.map(function (sheet) {
      return { name: KalkSheets.asFieldHolds(sheet.name), fields: sheet.texts.map(KalkSheets.asFieldHolds) };
    }), resultsOf);
    if (added.length) show(tab, added[0]);
    if (!resultsOf) tab.toPress = tab.toPress.concat(added);
    return added;
  }
  function sayAdded(tab, from, added, already, unread) {
    say(tab, (added ? 'Dodano ' + from + ' ' + sheetsCounted(added) + '.' : 'Nie dodano ' + from + ' żadnej karty.') +
      (already ? ' ' + already + ' już ' + wasThere(already) + ' na liście.' : '') +
      (unread ? ' ' + unread + (unread === 1 ? ' linku' : ' linków') + ' nie da się odczytać.' : ''));
  }
  // A party's link: each sheet not listed yet added, none changed, and the party shown.
  function openParty(tab, party) {
    const added = addLinkSheets(tab, party);
    sayAdded(tab, 'z linku drużyny', added.length, party.length - added.length, 0);
    tab.view.party = true;
  }
  // Text a player pasted (a chat's messages): every sheet's and party's link in it;
  // `resultsOf` as for `addLinkSheets`.
  function openPastedLinks(tab, text, resultsOf) {
    const sheets = [];
    let unread = 0;
    KalkLink.fragmentsIn(text).forEach(function (fragment) {
      const link = KalkLink.linkOf(fragment);
      if (!link || KalkLink.fragmentOf(link).length > KalkLink.LIMIT) unread++;
      else if (link.party) sheets.push.apply(sheets, link.party);
      else sheets.push(link);
    });
    if (!sheets.length && !unread) {
      say(tab, 'W tym tekście nie ma linków do kart ani do drużyny; listy kart nic nie zmieniło.');
    } else {
      const added = addLinkSheets(tab, sheets, resultsOf);
      sayAdded(tab, 'z wklejonych linków', added.length, sheets.length - added.length, unread);
    }
    settle(tab);
  }
  // The link that carries every listed sheet from the page at `address`; null
  // where the party passes the bound, and the player is told how many sheets fit.
  function linkToShareParty(tab, address) {
    const party = listed(tab).map(function (id) { return sheetTexts(tab, id); });
    const link = address + KalkLink.partyFragment(party);
    if (link.length <= KalkLink.LIMIT) return link;
    let fit = 0;
    while ((address + KalkLink.partyFragment(party.slice(0, fit + 1))).length <= KalkLink.LIMIT) fit++;
    say(tab, 'Drużyna jest za duża na jeden link: zmieści się w nim ' + fit + ' z ' + party.length + ' kart. ' +
      'Całą drużynę przekażesz w pliku: „Zapisz karty do pliku”.');
    return null;
  }
  // A backup file's text: its sheets added but those listed already.
  function openBackup(tab, text) {
    const backup = KalkSheets.readBackup(text);
    if (backup.problem) {
      say(tab, {
        broken: 'Tego pliku nie da się odczytać jako kart kalkulatora; listy kart nic nie zmieniło.',
        foreign: 'To nie jest plik kart Kalkulatora treningu; listy kart nic nie zmieniło.',
        newer: 'Ten plik zapisała nowsza wersja kalkulatora; odśwież stronę albo zaktualizuj aplikację. ' +
          'Listy kart nic nie zmieniło.',
      }[backup.problem]);
      settle(tab);
      return;
    }
    const added = KalkSheets.addBackup(tab.store, backup.sheets);
    const already = backup.sheets.length - added.length;
    if (added.length) show(tab, added[0]);
    say(tab, (added.length ? 'Wczytano z pliku ' + sheetsCounted(added.length) + '.' : 'W pliku nie ma nowych kart.') +
      (already ? ' ' + already + ' z pliku już ' + wasThere(already) + ' na liście.' : ''));
    settle(tab);
  }
  // "1 kartę", "2 karty", "5 kart": how Polish counts what was read.
  function sheetsCounted(count) {
    const tens = count % 100;
    const units = count % 10;
    return count + (count === 1 ? ' kartę' : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? ' karty' : ' kart');
  }
  // "1 … była", "2 … były", "5 … było".
  function wasThere(count) {
    const tens = count % 100;
    const units = count % 10;
    return count === 1 ? 'była' : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? 'były' : 'było';
  }

  function shownSheet(tab) {
    return KalkSheets.plainSheet(tab.store, tab.shown);
  }
  function listed(tab) {
    return KalkSheets.listSheets(tab.store);
  }
  function sheetTexts(tab, id) {
    return KalkSheets.plainSheet(tab.store, id);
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

  return {
    openTab: openTab, takeView: takeView,
    say: function (tab, text, link) {
      say(tab, text, link);
      settle(tab);
    },
    sayToo: function (tab, text) {
      sayToo(tab, text);
      settle(tab);
    },
    typeInto: typeInto, keepResults: keepResults, chooseSheet: chooseSheet, addNewSheet: addNewSheet,
    removeShownSheet: removeShownSheet, undoRemoval: undoRemoval, canUndo: canUndo, press: press,
    takeWaitingPress: takeWaitingPress, linkToShare: linkToShare, linkToShareParty: linkToShareParty,
    openPastedLinks: openPastedLinks, takeSheetsToPress: takeSheetsToPress, keepAddedResults: keepAddedResults,
    followAddress: followAddress, takeOtherTabsWrites: takeOtherTabsWrites, takeStorageAgain: takeStorageAgain, openBackup: openBackup,
    shownSheet: shownSheet, listed: listed, sheetTexts: sheetTexts, sheetLabel: sheetLabel, partyName: partyName,
    keepsSheets: function (tab) { return KalkSheets.keepsSheets(tab.store); },
    backupText: function (tab) { return KalkSheets.backupText(tab.store); },
    listedCount: function (tab) { return KalkSheets.listSheets(tab.store).length; },
  };
})(typeof KalkSheets === 'object' ? KalkSheets : require('./sheet_store.js'),
  typeof KalkLink === 'object' ? KalkLink : require('./link_codec.js'));
if (typeof module === 'object') module.exports = KalkTab;
