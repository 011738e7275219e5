// The self-contained page: its WebAssembly is decoded from the script itself, never fetched, so
// the page makes no request at all (its policy would refuse one).
Module['instantiateWasm'] = function (imports, receive) {
  WebAssembly.instantiate(getBinary(wasmBinaryFile), imports).then(function (result) {
    receive(result.instance, result.module);
  }, function (reason) {
    err('the WebAssembly did not start: ' + reason);
  });
  return {};
};
