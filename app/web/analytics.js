// Runs inside the game's loader (linked with --pre-js): the browser's queue of analytics events. The
// game hands over each event (AnalyticsClient); it waits in IndexedDB until a collector takes it, so
// that a closed tab or a day offline loses nothing. Batches go as on the desktop: at most 200 events,
// 10 s after the first, gzip, a 2xx deletes them, a 5xx, 429, timeout or network error keeps them
// for a retry after 1, 2, 4 ... s (at most 5 min), another 4xx drops them. When the page is hidden,
// what this page queued goes at once by sendBeacon; it stays queued too (no reply comes back), and
// the collector drops the repeat by id.
Module.brambleAnalytics = (function () {
  var CAPACITY = 100000, BATCH = 200, AGE_MS = 10000, TIMEOUT_MS = 10000;
  var FIRST_RETRY_MS = 1000, LAST_RETRY_MS = 300000;
  var db = null, device = '', url = '';
  var held = [];    // {key, event} not yet written (the database still opening, or a write failed)
  var recent = [];  // {key, event} queued by this page and not yet delivered, for the beacon
  var pending = 0, firstAt = null, retryAt = 0, attempt = 0, sending = false, timer = 0;

  function randomId() {
    var bytes = new Uint8Array(16), hex = '';
    crypto.getRandomValues(bytes);
    for (var i = 0; i < bytes.length; i++) hex += (bytes[i] + 256).toString(16).slice(1);
    return hex;
  }

  function open() {
    var request;
    try {
      request = indexedDB.open('bramble-analytics', 1);
    } catch (e) {
      console.warn('analytics: no IndexedDB, so nothing is queued', e);
      return;
    }
    request.onupgradeneeded = function () {
      request.result.createObjectStore('events', { autoIncrement: true });
      request.result.createObjectStore('meta');
    };
    request.onerror = function () {
      console.warn('analytics: the event queue could not be opened', request.error);
    };
    request.onsuccess = function () {
      var opened = request.result; // taken as the queue once the device id is known
      var tx = opened.transaction(['events', 'meta'], 'readwrite'), meta = tx.objectStore('meta');
      meta.get('device').onsuccess = function (e) {
        device = e.target.result || randomId();
        meta.put(device, 'device');
        held.forEach(function (h) { h.event.device = device; });
      };
      tx.objectStore('events').count().onsuccess = function (e) {
        pending = e.target.result;
        if (pending > 0) firstAt = -Infinity; // left from an earlier visit: they go at once
      };
      tx.oncomplete = function () {
        db = opened;
        write();
        schedule();
      };
    };
  }

  // Appends the held events in one transaction, then keeps the newest CAPACITY and counts the rest.
  function write() {
    if (!db || !held.length) return;
    var entries = held.splice(0);
    var tx = db.transaction(['events', 'meta'], 'readwrite'), store = tx.objectStore('events');
    entries.forEach(function (entry) {
      store.add(entry.event).onsuccess = function (e) { entry.key = e.target.result; };
    });
    store.count().onsuccess = function (e) {
      var over = e.target.result - CAPACITY;
      if (over <= 0) return;
      var meta = tx.objectStore('meta');
      meta.get('dropped').onsuccess = function (d) {
        meta.put((d.target.result || 0) + over, 'dropped');
      };
      store.openCursor().onsuccess = function (c) {
        var cursor = c.target.result;
        if (!cursor || over-- <= 0) return;
        cursor.delete();
        cursor.continue();
      };
    };
    tx.oncomplete = function () {
      if (pending === 0 && firstAt === null) firstAt = performance.now();
      pending += entries.length;
      schedule();
    };
    tx.onabort = tx.onerror = function () {
      entries.forEach(function (entry) { entry.key = null; });
      held = entries.concat(held).slice(-CAPACITY); // tried again with the next event
    };
  }

  function retryDelay(n) {
    var full = Math.min(FIRST_RETRY_MS * Math.pow(2, Math.min(n - 1, 40)), LAST_RETRY_MS);
    return full / 2 + (full / 2) * Math.random();
  }

  function schedule() {
    clearTimeout(timer);
    if (!url || !db || sending || pending <= 0) return;
    var due = Math.max(retryAt, pending >= BATCH ? 0 : firstAt + AGE_MS);
    timer = setTimeout(send, Math.max(0, due - performance.now()));
  }

  function gzip(text) {
    if (typeof CompressionStream === 'undefined') return Promise.resolve(null);
    return new Response(new Blob([text]).stream().pipeThrough(new CompressionStream('gzip'))).blob();
  }

  function post(body) {
    return gzip(body).then(function (compressed) {
      var abort = new AbortController(), headers = { 'Content-Type': 'application/json' };
      if (compressed) headers['Content-Encoding'] = 'gzip';
      var stop = setTimeout(function () { abort.abort(); }, TIMEOUT_MS);
      return fetch(url, { method: 'POST', headers: headers, body: compressed || body, signal: abort.signal })
        .then(function (r) { return r.status; }, function () { return 0; })
        .finally(function () { clearTimeout(stop); });
    });
  }

  function send() {
    sending = true;
    var tx = db.transaction(['events', 'meta'], 'readonly'), store = tx.objectStore('events');
    var keys = [], events = [], dropped = 0;
    store.getAllKeys(null, BATCH).onsuccess = function (e) { keys = e.target.result; };
    store.getAll(null, BATCH).onsuccess = function (e) { events = e.target.result; };
    tx.objectStore('meta').get('dropped').onsuccess = function (e) { dropped = e.target.result || 0; };
    tx.oncomplete = function () {
      if (!events.length) {
        pending = 0;
        sending = false;
        return;
      }
      pending = Math.max(0, pending - events.length);
      firstAt = pending > 0 ? -Infinity : null;
      post(JSON.stringify({ events: events, dropped: dropped })).then(function (status) {
        var delivered = status >= 200 && status < 300;
        var refused = status >= 400 && status < 500 && status !== 429;
        if (!delivered && !refused) {
          pending += events.length;
          firstAt = -Infinity;
          retryAt = performance.now() + retryDelay(++attempt);
          if (attempt === 1) console.info('analytics: the collector did not take ' + events.length +
            ' events (' + (status ? 'HTTP ' + status : 'no answer') + '); trying again, and longer while it fails');
          sending = false;
          schedule();
          return;
        }
        if (refused) console.warn('analytics: the collector refused a batch of ' + events.length +
          ' events (HTTP ' + status + '); the batch is dropped');
        attempt = 0;
        retryAt = 0;
        var done = db.transaction(['events', 'meta'], 'readwrite');
        done.objectStore('events').delete(IDBKeyRange.bound(keys[0], keys[keys.length - 1]));
        if (delivered && dropped > 0) {
          var meta = done.objectStore('meta');
          meta.get('dropped').onsuccess = function (e) {
            meta.put(Math.max(0, (e.target.result || 0) - dropped), 'dropped');
          };
        }
        done.oncomplete = done.onabort = function () {
          var last = keys[keys.length - 1];
          recent = recent.filter(function (r) { return r.key === null || r.key > last; });
          sending = false;
          schedule();
        };
      });
    };
  }

  // The page may never come back: what it queued leaves now, without waiting for an answer.
  // The count of dropped events rides with the fetched batches only, so that it is counted once.
  var beaconSent = false;
  function leaving() {
    if (beaconSent || !url || !recent.length || !navigator.sendBeacon) return;
    var events = recent.map(function (r) { return r.event; }).filter(function (e) { return e.device; });
    if (!events.length) return;
    beaconSent = navigator.sendBeacon(url, JSON.stringify({ events: events, dropped: 0 }));
  }
  addEventListener('pagehide', leaving);
  addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
    else beaconSent = false;
  });

  return {
    // The collector's address, or '' for none: events are queued all the same.
    start: function (collector) {
      url = collector;
      open();
    },
    queue: function (json) {
      var entry = { key: null, event: JSON.parse(json) };
      entry.event.device = device; // '' until the queue is open: filled in then
      held.push(entry);
      recent.push(entry);
      if (recent.length > BATCH) recent.shift();
      write();
    },
  };
})();
