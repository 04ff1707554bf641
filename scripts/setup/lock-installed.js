'use strict';
// Says whether a folder's node_modules holds exactly what its package-lock.json
// locks: every package at its locked version (an optional one may be absent).
// Exit 0 when it does; else 1, naming the first package that differs.
//   node scripts/setup/lock-installed.js FOLDER
const fs = require('fs');
const path = require('path');

const folder = process.argv[2];
const lock = JSON.parse(fs.readFileSync(path.join(folder, 'package-lock.json'), 'utf8'));
for (const [where, locked] of Object.entries(lock.packages)) {
  if (where === '') continue;
  let installed = null;
  try {
    installed = JSON.parse(fs.readFileSync(path.join(folder, where, 'package.json'), 'utf8')).version;
  } catch (absent) {
    if (locked.optional) continue;
  }
  if (installed !== locked.version) {
    console.log(`${where}: ${installed || 'not installed'}, the lock says ${locked.version}`);
    process.exit(1);
  }
}
