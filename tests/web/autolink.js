'use strict';
// Picks the links out of chat messages as two real autolinkers do: linkify-it
// (behind markdown-it, and so many forums and Markdown renderers) and linkifyjs
// (behind many chat programs). Reads a JSON list of messages on standard input;
// prints, for each autolinker, the links it found in each message.
//   node tests/web/autolink.js < messages.json
const LinkifyIt = require('linkify-it');
const linkifyjs = require('linkifyjs');

const messages = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const linkifyIt = new LinkifyIt();
console.log(JSON.stringify({
  'linkify-it': messages.map(function (message) {
    return (linkifyIt.match(message) || []).map(function (found) { return found.url; });
  }),
  linkifyjs: messages.map(function (message) {
    return linkifyjs.find(message, 'url').map(function (found) { return found.href; });
  }),
}));
