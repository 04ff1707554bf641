'use strict';
// The page's tabs through thousands of random histories in a world as harsh as
// browsers (tabs_world.js says which, and what is checked). A failure prints
// fast-check's seed and path and the shortest history found;
//   KALK_SIM_SEED=<seed> KALK_SIM_PATH=<path> node --test tabs_simulation_test.js
// replays it. KALK_SIM_RUNS sets how many histories (10,000 by default).
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { runWorld } = require('./tabs_world.js');

test('tabs over one storage, in a world as harsh as browsers: nothing lost, nothing shown wrong', function () {
  const details = runWorld(path.join(__dirname, '..', '..', '..', 'web'), {
    seed: process.env.KALK_SIM_SEED ? Number(process.env.KALK_SIM_SEED) : 46,
    runs: Number(process.env.KALK_SIM_RUNS || 10000),
    path: process.env.KALK_SIM_PATH,
    replay: process.env.KALK_SIM_REPLAY,
  });
  if (details.failed) {
    console.log('seed ' + details.seed + ', path ' + details.counterexamplePath + '\n' +
      require(require.resolve('fast-check', { paths: [path.join(__dirname, '..')] })).stringify(details.counterexample) +
      '\n' + (details.errorInstance && details.errorInstance.stack));
  }
  assert.ok(!details.failed, 'a history lost an edit or showed it wrong: replay it with KALK_SIM_SEED=' + details.seed +
    ' KALK_SIM_PATH=' + details.counterexamplePath);
});
