'use strict';
// The site's worker for "Pokaż kod QR": Debian's QR encoder (node-qrcode-generator,
// put before this file at the build) turns a link into its modules, rows of
// booleans, dark true. It runs apart from the page, which stays within its size.
qrcode.stringToBytes = qrcode.stringToBytesFuncs['UTF-8'];
self.onmessage = function (event) {
  // Level L: the fewest modules for a link, which a screen shows without damage.
  const code = qrcode(0, 'L');
  code.addData(event.data, 'Byte');
  code.make();
  const count = code.getModuleCount();
  const rows = [];
  for (let r = 0; r < count; r++) {
    const row = [];
    for (let c = 0; c < count; c++) row.push(code.isDark(r, c));
    rows.push(row);
  }
  self.postMessage(rows);
};
