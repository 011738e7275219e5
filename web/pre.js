performance.mark('timercalc-script');  // for bench/web_bench.py, as are the marks after it
// The page's address is its command line: "timercalc.html?ih" is "timercalc /ih".
Module['arguments'] = (function () {
  if (typeof location != 'object' || location.search.length < 2) return [];
  var query = location.search.slice(1);
  try {
    query = decodeURIComponent(query);
  } catch (e) {
    // a malformed escape is taken as it stands
  }
  return ['/' + query];
})();
