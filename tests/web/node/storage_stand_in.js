// The browser's localStorage over a Map of key → text, for the store's and the
// tab's tests. `refuses(key, value, size)` answers whether a write does not fit
// (size: the characters of keys and texts the storage would then hold);
// `written(key, value)` hears each write and removal (value null), as storage
// events tell other tabs. The simulation has its own, which follows what each
// write carries.
export function storageStandIn(items, refuses, written) {
  const heard = written || function () {};
  return {
    get length() { return items.size; },
    key: function (i) { return Array.from(items.keys())[i]; },
    getItem: function (key) { return items.has(key) ? items.get(key) : null; },
    setItem: function (key, value) {
      value = String(value);
      let size = key.length + value.length;
      items.forEach(function (text, other) { if (other !== key) size += other.length + text.length; });
      if (refuses && refuses(key, value, size)) throw new Error('QuotaExceededError');
      items.set(key, value);
      heard(key, value);
    },
    removeItem: function (key) {
      items.delete(key);
      heard(key, null);
    },
  };
}
