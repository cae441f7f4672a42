// The page's way into the C++ core (cooling_core.js and its WebAssembly, which
// core_wasm.js carries inline so that the page works from a file as well as
// from a server). Every answer of the core is JSON; see web/core/web_core.cpp.
//
//   const core = await CoolingPage.loadCore();
//   core.activate(0, "1")  // {edits: ["1000", "10"], shown: [...], fault: null, group: 1,
//                          //  version: 2}
"use strict";
var CoolingPage = window.CoolingPage || {};
window.CoolingPage = CoolingPage;

(function () {
  // The browser's own base64 decoder where it has one: 1.5 ms for the 150 KB
  // here, where the loop below took 6 ms (12 ms at load).
  function wasmBytes() {
    if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(self.COOLING_CORE_WASM);
    const text = atob(self.COOLING_CORE_WASM);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  let compiled = null;
  // The compiled module, shared with the batch worker.
  CoolingPage.compiledCore = function () {
    if (!compiled) compiled = WebAssembly.compile(wasmBytes());
    return compiled;
  };

  CoolingPage.instantiateWith = function (module) {
    return function (imports, receive) {
      WebAssembly.instantiate(module, imports).then(function (instance) {
        receive(instance, module);
      });
      return {};
    };
  };

  CoolingPage.loadCore = async function () {
    const module = await CoolingPage.compiledCore();
    const core = await createCoolingCore({instantiateWasm: CoolingPage.instantiateWith(module)});
    const call = function (name, types) {
      const fn = core.cwrap(name, "string", types);
      return function () { return JSON.parse(fn.apply(null, arguments)); };
    };
    return {
      setSeparator: call("core_set_separator", ["string"]),
      title: call("core_title", ["number"]),
      activate: call("core_activate", ["number", "string"]),
      calculate: call("core_calculate", ["number", "string", "string", "string"]),
      recalculate: call("core_recalculate", ["number", "string"]),
      spin: call("core_spin", ["string", "number"]),
      allGroups: call("core_all_groups", ["number", "number"]),
    };
  };
})();
