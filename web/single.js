// The self-contained page: its WebAssembly is decoded from the script itself, never fetched, so
// the page makes no request at all (its policy would refuse one).
Module['instantiateWasm'] = function (imports, receive) {
  var binary = getBinary(wasmBinaryFile);
  performance.mark('timercalc-decoded');
  WebAssembly.instantiate(binary, imports).then(function (result) {
    performance.mark('timercalc-compiled');
    receive(result.instance, result.module);
  }, function (reason) {
    err('the WebAssembly did not start: ' + reason);
  });
  return {};
};
