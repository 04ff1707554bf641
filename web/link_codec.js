// A sheet as a link: the page's address, then "#karta=", the ten field texts
// comma-separated and, for a named sheet, a part "imie=" with its name. A
// fragment never goes to the host. Each text keeps letters, digits and
// - . _ ~ $ as they are and carries every other character as the
// percent-encoded bytes of its UTF-8 (a lone surrogate as its own three bytes),
// so any text comes back exactly and an ordinary sheet reads as it is:
// #karta=12,10,10,10,10,10,10,10,10,10,imie=Geralt. A text never holds a bare
// "=", so the name's part cannot be taken for a text.
const MARK = '#karta=';
const NAME = 'imie=';
const PARTY = 'druzyna=';
// Chat programs, forums and Markdown leave punctuation at a link's end out of
// the link. Where the last part would end the link with anything but a letter
// or a digit (it is empty, or ends in . ~ _ - $), the link ends with this part.
const END = 'koniec';
// Longer links are cut or refused by chat programs and older browsers.
export const LIMIT = 2000;
// A fragment longer than this is not a sheet of ours: nothing is read from it.
export const FRAGMENT_LIMIT = 65536;

export function encodeText(text) {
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

// The fragment of a sheet: its ten texts, and its name where it has one.
export function sheetFragment(texts, name) {
  let fragment = MARK + texts.map(encodeText).join(',');
  if (name) fragment += ',' + NAME + encodeText(name);
  return ended(fragment);
}
function ended(fragment) {
  return /[A-Za-z0-9]$/.test(fragment) ? fragment : fragment + ',' + END;
}
// The fragment of a party: the part "druzyna=", then each sheet's name and ten
// texts, eleven parts a sheet. It begins as a sheet's does, so that a release
// that reads only sheets' links (1.3.0) finds no ten texts in it and says the
// link carries no good sheet, changing nothing.
export function partyFragment(sheets) {
  return ended(MARK + PARTY + sheets.map(function (sheet) {
    return ',' + [sheet.name].concat(sheet.fields).map(encodeText).join(',');
  }).join(''));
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

// The sheet a fragment carries, { fields, name }; null for a fragment of another
// kind, and false for one that means to be a sheet but is not a good one. The
// first releases' links (ten texts, with or without the end part) still read.
export function sheetOf(fragment) {
  if (fragment.slice(0, MARK.length) !== MARK) return null;
  if (fragment.length > FRAGMENT_LIMIT) return false;
  const parts = fragment.slice(MARK.length).split(',');
  if (parts.length > 10 && parts[parts.length - 1] === END) parts.pop();
  let name = '';
  if (parts.length === 11 && parts[10].slice(0, NAME.length) === NAME) name = decodeText(parts.pop().slice(NAME.length));
  const texts = parts.map(decodeText);
  const good = name !== null && texts.length === 10 && texts.every(function (text) { return text !== null; });
  return good ? { fields: texts, name: name } : false;
}

// What a fragment carries: a sheet ({ fields, name }), a party ({ party: [{ fields,
// name }, …] }), null for a fragment of another kind, false for a broken link.
export function linkOf(fragment) {
  if (fragment.slice(0, MARK.length + PARTY.length) !== MARK + PARTY) return sheetOf(fragment);
  if (fragment.length > FRAGMENT_LIMIT) return false;
  const parts = fragment.slice(MARK.length + PARTY.length + 1).split(',');
  if (parts.length % 11 === 1 && parts[parts.length - 1] === END) parts.pop();
  if (!parts.length || parts.length % 11) return false;
  const texts = parts.map(decodeText);
  if (texts.some(function (text) { return text === null; })) return false;
  const party = [];
  for (let at = 0; at < texts.length; at += 11) party.push({ fields: texts.slice(at + 1, at + 11), name: texts[at] });
  return { party: party };
}
// The fragment that carries what `linkOf` read.
export function fragmentOf(link) {
  return link.party ? partyFragment(link.party) : sheetFragment(link.fields, link.name);
}
// Every link of ours in a text a player pasted (a chat's messages, Markdown, angle
// brackets around links): its fragments, in order. A link of ours ends in a letter
// or a digit, so punctuation after it is the message's.
export function fragmentsIn(text) {
  return (text.match(/#karta=[A-Za-z0-9\-._~$%,=]*/g) || []).map(function (fragment) {
    return fragment.replace(/[^A-Za-z0-9]+$/, '');
  });
}
