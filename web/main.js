// The page's start in a browser: the address with its closing slash, the
// module started, the storage, the tab's mark and the clocks handed to the
// page (page.js), and the service worker that keeps the site offline.
import { startPage } from './page.js';
import { startCore } from './core_loader.js';
import { resultsOf, hintOf } from './core_calls.js';
import { CORE_BINARY } from 'core-binary';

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

// The browser's own decoder where it has one, else byte by byte.
function moduleBytes(base64) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

if (!goToFolderAddress()) {
  // The script stands in the page's head; the module is decoded and started in a
  // task of its own right after it, so that the browser reads the form meanwhile and
  // the module compiles beside it. The form is wired up once read; the module's
  // answer comes once it is compiled, which takes longer than reading the rest of
  // the form: in a task of its own, after the wiring.
  const coreReady = new Promise(function (resolve) {
    setTimeout(function () { resolve(startCore(moduleBytes(CORE_BINARY))); }, 0);
  });
  const start = function () {
    startPage(window, {
      storage: deviceStorage(), mark: tabMark(), clock: Date.now, now: function () { return performance.now(); },
      later: function (work, ms) { setTimeout(work, ms); },
      whenCoreReady: function (ready) {
        coreReady.then(function (core) {
          ready({
            resultsOf: function (texts) { return resultsOf(core, texts); },
            hintOf: function (name, text) { return hintOf(core, name, text); },
          });
        });
      },
    });
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start); else start();
  if (document.readyState === 'complete') keepOffline(); else window.addEventListener('load', keepOffline);
}
