// The page itself in tabs, through thousands of random histories in a world as
// harsh as browsers (tabs_world.js says which, and what is checked). A failure
// prints fast-check's seed and path and the shortest history found;
//   KALK_SIM_SEED=<seed> KALK_SIM_PATH=<path> node --test tabs_simulation_test.js
// replays it. KALK_SIM_RUNS sets how many histories (2,000 by default).
import test from 'node:test';
import assert from 'node:assert';
import { fileURLToPath } from 'url';
import fc from 'fast-check';
import { runWorld, closeWindows } from './tabs_world.js';

test('tabs over one storage, in a world as harsh as browsers: nothing lost, nothing shown wrong', async function () {
  const details = await runWorld(fileURLToPath(new URL('../../../web', import.meta.url)), {
    seed: process.env.KALK_SIM_SEED ? Number(process.env.KALK_SIM_SEED) : 46,
    runs: Number(process.env.KALK_SIM_RUNS || 2000),
    path: process.env.KALK_SIM_PATH,
    replay: process.env.KALK_SIM_REPLAY,
  });
  closeWindows();
  if (details.failed) {
    console.log('seed ' + details.seed + ', path ' + details.counterexamplePath + '\n' + fc.stringify(details.counterexample) +
      '\n' + (details.errorInstance && details.errorInstance.stack));
  }
  assert.ok(!details.failed, 'a history lost an edit or showed it wrong: replay it with KALK_SIM_SEED=' + details.seed +
    ' KALK_SIM_PATH=' + details.counterexamplePath);
});
