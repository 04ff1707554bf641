// The link's encoding on its own, under node's test runner: thousands of random
// sheets and names go into a link and come back exactly, and links of earlier
// releases still read.
import test from 'node:test';
import assert from 'node:assert';
import * as linkCodec from '../../../web/link_codec.js';
import LinkifyIt from 'linkify-it';
import * as linkifyjs from 'linkifyjs';

// A small seeded generator, so that a failure shows again with the same seed.
function generator(seed) {
  let state = seed >>> 0;
  return function (below) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % below;
  };
}
// Code units players' texts and names may hold: digits, signs, Polish letters,
// the characters links and autolinkers treat specially, blanks, and surrogates
// in pairs and alone.
const UNITS = '0123456789-+$%.,;:!?~_*()[]\'" #&=/\\<>ąęłńóśźżĄĘŁŃÓŚŹŻ５\u00a0\t\u0000koniecimie'.split('')
  .concat(['\ud83d\ude00', '\ud800', '\udfff']);
function randomText(next, longest) {
  let text = '';
  for (let n = next(longest + 1); n > 0; n--) text += UNITS[next(UNITS.length)];
  return text;
}

test('random sheets and names come back exactly from their links', function () {
  const next = generator(20261214);
  for (let run = 0; run < 5000; run++) {
    const texts = [];
    for (let i = 0; i < 10; i++) texts.push(randomText(next, 6));
    const name = next(3) ? randomText(next, 12) : '';
    const fragment = linkCodec.sheetFragment(texts, name);
    assert.match(fragment, /[A-Za-z0-9]$/, 'a link that autolinkers would cut: ' + fragment);
    assert.match(fragment, /^#karta=[A-Za-z0-9\-._~$%,=]*$/, fragment);
    assert.deepStrictEqual(linkCodec.sheetOf(fragment), { fields: texts, name: name }, fragment);
  }
});

test('an ordinary sheet reads as it is, its name as the last part', function () {
  const texts = ['12', '10', '15', '8', '20', '10', '5', '30', '12', '10'];
  assert.strictEqual(linkCodec.sheetFragment(texts, ''), '#karta=12,10,15,8,20,10,5,30,12,10');
  assert.strictEqual(linkCodec.sheetFragment(texts, 'Geralt'), '#karta=12,10,15,8,20,10,5,30,12,10,imie=Geralt');
  assert.strictEqual(linkCodec.sheetFragment(texts, 'Zbój.'), '#karta=12,10,15,8,20,10,5,30,12,10,imie=Zb%C3%B3j.,koniec');
});

test('links of the earlier releases open the sheet they carry, without a name', function () {
  const cases = [
    ['#karta=12,10,10,10,10,10,10,10,10,', ['12', '10', '10', '10', '10', '10', '10', '10', '10', '']],
    ['#karta=12,10,10,10,10,10,10,10,10,,koniec', ['12', '10', '10', '10', '10', '10', '10', '10', '10', '']],
    ['#karta=1,2,3,4,5,6,7,8,9,koniec', ['1', '2', '3', '4', '5', '6', '7', '8', '9', 'koniec']],
    ['#karta=1,2,3,4,5,6,7,8,9,5.', ['1', '2', '3', '4', '5', '6', '7', '8', '9', '5.']],
    ['#karta=%C4%85,%2C,,,,,,,,%3F', ['ą', ',', '', '', '', '', '', '', '', '?']],
  ];
  cases.forEach(function (c) {
    assert.deepStrictEqual(linkCodec.sheetOf(c[0]), { fields: c[1], name: '' }, c[0]);
  });
});

test('what is not a good sheet is told apart from what is no sheet at all', function () {
  const broken = [
    '#karta=1,2,3',
    '#karta=' + Array(12).fill('1').join(','),
    '#karta=%zz' + ',1'.repeat(9),
    '#karta=%FF%FE' + ',1'.repeat(9),
    '#karta=%C0%AF' + ',1'.repeat(9),
    '#karta=1' + ',1'.repeat(9) + ',imie=%C5',
    '#karta=1' + ',1'.repeat(9) + ',imie=a,imie=b',
    '#karta=1' + ',1'.repeat(9) + ',imieniny',
    '#karta=' + Array(10).fill('9'.repeat(7000)).join(','),
  ];
  broken.forEach(function (fragment) { assert.strictEqual(linkCodec.sheetOf(fragment), false, fragment.slice(0, 60)); });
  ['', '#', '#ustawienia', '#Karta=1'].forEach(function (fragment) {
    assert.strictEqual(linkCodec.sheetOf(fragment), null, fragment);
  });
});

// A party in one link: random parties come back exactly, pass two real autolinkers
// whole in a chat's message, and read as broken where only sheets' links are read
// (release 1.3.0 reads them as `sheetOf` does), so that release changes nothing.
test('random parties come back exactly from their links, whole through autolinkers, broken to a sheet\'s reader', function () {
  const linkifyIt = new LinkifyIt();
  const next = generator(20261217);
  const address = 'https://gracze.example.pl/kalkulator/';
  for (let run = 0; run < 100; run++) {
    const party = [];
    for (let n = 1 + next(6); n > 0; n--) {
      const texts = [];
      for (let i = 0; i < 10; i++) texts.push(randomText(next, 4));
      party.push({ fields: texts, name: next(4) ? randomText(next, 10) : '' });
    }
    const fragment = linkCodec.partyFragment(party);
    assert.match(fragment, /^#karta=[A-Za-z0-9\-._~$%,=]*[A-Za-z0-9]$/, fragment);
    assert.deepStrictEqual(linkCodec.linkOf(fragment), { party: party }, fragment);
    assert.strictEqual(linkCodec.fragmentOf(linkCodec.linkOf(fragment)), fragment);
    assert.strictEqual(linkCodec.sheetOf(fragment), false, fragment);
    const link = address + fragment;
    for (const message of ['Drużyna: ' + link + '.', 'Cała drużyna (' + link + ')!', '<' + link + '>', '[drużyna](' + link + ')']) {
      assert.deepStrictEqual((linkifyIt.match(message) || []).map(function (found) { return found.url; }), [link], message);
      assert.deepStrictEqual(linkifyjs.find(message, 'url').map(function (found) { return found.href; }), [link], message);
    }
  }
});

test('six ordinary named sheets fit in one party\'s link of 2,000 characters', function () {
  const names = ['Geralt z Rivii', 'Yennefer', 'Jaskier', 'Zoltan Chivay', 'Ciri', 'Triss Merigold'];
  const party = names.map(function (name, i) {
    return { name: name, fields: [String(10 + i), '15', '8', '20', '10', '5', '30', '12', '10', '14'] };
  });
  const link = 'https://gracze.example.pl/kalkulator-treningu/' + linkCodec.partyFragment(party);
  assert.ok(link.length <= linkCodec.LIMIT, link.length + ' characters');
});

test('links are picked out of a chat\'s messages, punctuation and brackets around them left out', function () {
  const sheet = linkCodec.sheetFragment(['12', '10', '10', '10', '10', '10', '10', '10', '10', '5.'], 'Ala');
  const party = linkCodec.partyFragment([{ name: 'Borys', fields: ['3', '0', '0', '0', '0', '0', '0', '0', '0', '0'] }]);
  const text = 'Moja karta: https://x.pl/k/' + sheet + '.\n<https://x.pl/k/' + party + '>\n' +
    '[tu](https://x.pl/k/' + sheet + '), i https://x.pl/k/#karta=1,2 oraz #inny';
  assert.deepStrictEqual(linkCodec.fragmentsIn(text), [sheet, party, sheet, '#karta=1,2']);
});
