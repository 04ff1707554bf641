// The page's status line, a live region. A live region is heard when its text
// changes once screen readers know it: a text put in while the page loads, or the
// same text again, may go unheard. So the region is emptied, and the text goes in
// a moment later, after the page has loaded. A link in it is a link, read by its
// sheet's texts rather than their percent codes.
// How long the line waits, once emptied, to be heard as new (longer while the
// page has just loaded and screen readers are still reading it).
const SAY_DELAY_MS = 100;
const LOAD_SAY_DELAY_MS = 500;

function linkElement(document, link) {
  const a = document.createElement('a');
  a.href = link;
  try {
    a.textContent = decodeURI(link);
  } catch (notText) {
    a.textContent = link;  // a lone surrogate's bytes are no text
  }
  return a;
}

// The line over its element: { element, timer, saying }.
export function openStatusLine(element) {
  return { element: element, timer: 0, saying: 0 };
}
// Says a text (empty: nothing), with a link after it where there is one.
export function sayOnStatusLine(line, text, link) {
  const message = ++line.saying;  // an older message still waiting for the load is dropped
  const document = line.element.ownerDocument;
  const window = document.defaultView;
  window.clearTimeout(line.timer);
  line.element.textContent = '';
  if (!text) return;
  const delay = document.readyState === 'complete' ? SAY_DELAY_MS : LOAD_SAY_DELAY_MS;
  line.timer = window.setTimeout(function () {
    if (document.readyState !== 'complete') {
      window.addEventListener('load', function () {
        if (message === line.saying) sayOnStatusLine(line, text, link);
      }, { once: true });
      return;
    }
    line.element.textContent = text;
    if (link) line.element.appendChild(linkElement(document, link));
  }, delay);
}
