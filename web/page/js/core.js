// The page's way into the C++ core (cooling_core.js and its WebAssembly, which
// core_wasm.js carries inline so that the page works from a file as well as
// from a server). Every answer of the core is JSON; see web/core/web_core.cpp.
//
//   const core = await CoolingPage.loadCore();
//   core.activate(0, "1")  // {edits: ["1000", "10"], shown: [...], fault: null, group: 1,
//                          //  version: 2}
//
// A text of any length the core reads (the desktop's benchmarks read 64 MiB)
// goes to it; a failure of the core is answered as a fault, never thrown. A
// fault is a string, or a CoolingPage.LongText where the core set a long one
// aside.
"use strict";
var CoolingPage = window.CoolingPage || {};
window.CoolingPage = CoolingPage;

(function () {
  // The core's WebAssembly as core_wasm.js carries it (web/tools/embed_wasm.js):
  // DEFLATE-compressed (raw, RFC 1951) and in base64, {size, deflated}. Half
  // the bytes of the module's own base64 (69 KB for 150 KB), which the
  // browser took 8 to 20 ms more to load and read as a script here than the
  // same page without it (the more at load); inflated in 1 to 3 ms.
  //
  // The browser's own base64 decoder where it has one: 1.5 ms for 150 KB
  // here, where the loop below took 6 ms (12 ms at load).
  function fromBase64(text) {
    if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The browser's DecompressionStream, whose promises settle as microtasks:
  // the bytes are there before the browser runs another task (or paints).
  // null where it has none for raw DEFLATE.
  const DAMAGED = "the core's WebAssembly is damaged";
  function inflateStream(packed, size) {
    let inflater;
    try {
      inflater = new DecompressionStream("deflate-raw");
    } catch (error) {
      return null;
    }
    const reader = new ReadableStream({
      start(controller) {
        controller.enqueue(packed);
        controller.close();
      },
    }).pipeThrough(inflater).getReader();
    const bytes = new Uint8Array(size);
    let at = 0;
    const next = function () {
      return reader.read().then(function (piece) {
        if (piece.done && at === size) return bytes;
        if (piece.done || at + piece.value.length > size) throw new Error(DAMAGED);
        bytes.set(piece.value, at);
        at += piece.value.length;
        return next();
      }, function () {
        throw new Error(DAMAGED);
      });
    };
    return next();
  }

  async function wasmBytes() {
    const embedded = self.COOLING_CORE_WASM;
    const packed = fromBase64(embedded.deflated);
    return (typeof DecompressionStream === "function" && inflateStream(packed, embedded.size)) ||
           CoolingPage.inflate(packed, embedded.size);
  }

  // Raw DEFLATE inflated into `size` bytes, where the browser has no
  // DecompressionStream for it (Firefox before 113, Safari before 16.4): a
  // code read a bit at a time, 10 to 30 ms for the core. Damaged input throws.
  //   CoolingPage.inflate(Uint8Array.of(0x4b, 0x04, 0x00), 1)  // Uint8Array [97]
  const LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83,
                       99, 115, 131, 163, 195, 227, 258];
  const LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
  const DISTANCE_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025,
                         1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
  const DISTANCE_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11,
                          12, 12, 13, 13];
  const CODE_LENGTH_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
  CoolingPage.inflate = function (input, size) {
    const damaged = function () { throw new Error(DAMAGED); };
    const out = new Uint8Array(size);
    let pos = 0, held = 0, heldBits = 0, at = 0;
    const bits = function (n) {
      while (heldBits < n) {
        if (pos >= input.length) damaged();
        held |= input[pos++] << heldBits;
        heldBits += 8;
      }
      const value = held & ((1 << n) - 1);
      held >>>= n;
      heldBits -= n;
      return value;
    };
    // A canonical code from its lengths: how many codes of each length, and
    // the symbols in the codes' order.
    const code = function (lengths) {
      const counts = new Uint16Array(16), offsets = new Uint16Array(16);
      for (const length of lengths) counts[length]++;
      for (let length = 1; length < 15; length++) offsets[length + 1] = offsets[length] + counts[length];
      const symbols = new Uint16Array(lengths.length);
      lengths.forEach(function (length, symbol) { if (length !== 0) symbols[offsets[length]++] = symbol; });
      return {counts: counts, symbols: symbols};
    };
    const decode = function (table) {
      let value = 0, first = 0, index = 0;
      for (let length = 1; length < 16; length++) {
        value |= bits(1);
        const count = table.counts[length];
        if (value - count < first) return table.symbols[index + value - first];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
      }
      return damaged();
    };
    const fixedLengths = [];
    for (let symbol = 0; symbol < 288; symbol++) {
      fixedLengths.push(symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8);
    }
    let fixed = null;
    for (let last = 0; !last;) {
      last = bits(1);
      const type = bits(2);
      if (type === 0) {
        held = heldBits = 0;  // a stored block starts at a byte
        if (pos + 4 > input.length) damaged();
        const length = input[pos] | (input[pos + 1] << 8);
        if ((length ^ 0xffff) !== (input[pos + 2] | (input[pos + 3] << 8))) damaged();
        pos += 4;
        if (pos + length > input.length || at + length > size) damaged();
        out.set(input.subarray(pos, pos + length), at);
        pos += length;
        at += length;
        continue;
      }
      let literals, distances;
      if (type === 1) {
        fixed = fixed || {literals: code(fixedLengths), distances: code(new Array(30).fill(5))};
        literals = fixed.literals;
        distances = fixed.distances;
      } else if (type === 2) {
        const literalCount = bits(5) + 257, distanceCount = bits(5) + 1, lengthCount = bits(4) + 4;
        const codeLengths = new Array(19).fill(0);
        for (let i = 0; i < lengthCount; i++) codeLengths[CODE_LENGTH_ORDER[i]] = bits(3);
        const lengthCode = code(codeLengths);
        const lengths = [];
        while (lengths.length < literalCount + distanceCount) {
          const symbol = decode(lengthCode);
          if (symbol < 16) {
            lengths.push(symbol);
          } else {
            if (symbol === 16 && lengths.length === 0) damaged();
            const repeated = symbol === 16 ? lengths[lengths.length - 1] : 0;
            const times = symbol === 16 ? 3 + bits(2) : symbol === 17 ? 3 + bits(3) : 11 + bits(7);
            for (let i = 0; i < times; i++) lengths.push(repeated);
          }
        }
        if (lengths.length > literalCount + distanceCount) damaged();
        literals = code(lengths.slice(0, literalCount));
        distances = code(lengths.slice(literalCount));
      } else {
        damaged();
      }
      for (;;) {
        let symbol = decode(literals);
        if (symbol < 256) {
          if (at >= size) damaged();
          out[at++] = symbol;
          continue;
        }
        if (symbol === 256) break;
        symbol -= 257;
        if (symbol >= 29) damaged();
        const length = LENGTH_BASE[symbol] + bits(LENGTH_EXTRA[symbol]);
        const far = decode(distances);
        if (far >= 30) damaged();
        const distance = DISTANCE_BASE[far] + bits(DISTANCE_EXTRA[far]);
        if (distance > at || at + length > size) damaged();
        for (let i = 0; i < length; i++, at++) out[at] = out[at - distance];
      }
    }
    if (at !== size) damaged();
    return out;
  };

  // The compiled module, shared with the batch worker: compiled at once, on
  // the page's own thread, as this script runs (1 to 5 ms for the 110 KB
  // here), and instantiated the same way (loadCore), so that the start runs in
  // the scripts' own task, with no wait for another (an asynchronous
  // compilation and instantiation answered 5 to 20 ms later). A browser that
  // compiles a module of this size only asynchronously (a RangeError) is
  // answered that way.
  let compiled = null;
  const compile = function (bytes) {
    try {
      return new WebAssembly.Module(bytes);
    } catch (error) {
      if (error instanceof RangeError) return WebAssembly.compile(bytes);
      throw error;
    }
  };
  CoolingPage.compiledCore = function () {
    if (!compiled) compiled = wasmBytes().then(compile);
    return compiled;
  };

  // Texts go to the core through memory allocated for them in its heap (never
  // on its stack, which a text of a million characters overflowed), as a
  // pointer and a size in bytes; its answers come back the same way. Short
  // texts share one buffer allocated once.
  const SCRATCH = 4096;
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const RECOVERIES_A_CALL = 2;

  // A string of BIG_TEXT bytes or more in an answer (the spin's text when a
  // number of a million digits was pasted into it) is decoded in pieces of
  // TEXT_PIECE bytes and joined: the browser takes fresh memory for every text of
  // a mebibyte, which cost 5 to 10 ms each time here.
  const BIG_TEXT = 65536;
  const TEXT_PIECE = 3072;

  // A long text the core set aside (an outcome's fault of 64 KiB or more: the
  // reader's message quoting a pasted number), kept as the core's UTF-8 in its
  // heap and decoded only where asked, as the error box asks for the rows in
  // sight. Memory the browser has not touched yet costs 6 to 9 ms a mebibyte
  // here: a copy of the text into memory of the page's took that at every
  // answer, and the core's heap, whose blocks come back, takes it only while it
  // grows. String(text) is the whole text; length and slice count UTF-16 code
  // units, as a string's do. The page gives the text back to the core with
  // release() once it is done with it (the box closed); a text it never
  // showed, once the browser collects it.
  //   const fault = outcome.fault;  // a LongText of 1000044 units
  //   fault.slice(0, 8)             // "'0077777"
  // An instance that failed since (and was replaced) may fail again: its
  // memory goes with it.
  const giveBack = function (held) {
    try {
      held.core._core_long_text_free(held.at);
    } catch (error) {
      // nothing to give back to
    }
  };
  const unreleased = new FinalizationRegistry(giveBack);
  class LongText {
    // The core's text at `at`, size bytes (core_long_text).
    constructor(core, at, size, units) {
      this.length = units;
      this.size = size;
      this.whole = null;
      this.held = {core: core, at: at};
      unreleased.register(this, this.held, this);
    }
    bytes() {
      if (this.held === null) return new Uint8Array(0);
      return this.held.core.HEAPU8.subarray(this.held.at, this.held.at + this.size);
    }
    slice(from, to = this.length) {
      // All ASCII (a byte a unit): only the bytes asked for are decoded.
      if (this.length === this.size) return decoder.decode(this.bytes().subarray(from, to));
      return this.toString().slice(from, to);
    }
    toString() {
      if (this.whole === null) this.whole = decoder.decode(this.bytes());
      return this.whole;
    }
    release() {
      if (this.held === null) return;
      unreleased.unregister(this);
      giveBack(this.held);
      this.held = null;
    }
  }
  CoolingPage.LongText = LongText;

  // The quote at `at` is inside a string where an odd number of backslashes
  // stands before it.
  function escaped(bytes, at) {
    let backslashes = 0;
    while (bytes[at - 1 - backslashes] === 0x5c) backslashes++;
    return backslashes % 2 === 1;
  }

  // UTF-8 text in pieces of at most TEXT_PIECE bytes, never inside a character.
  function piecesOf(bytes) {
    const pieces = [];
    for (let at = 0; at < bytes.length;) {
      let end = Math.min(at + TEXT_PIECE, bytes.length);
      while (end < bytes.length && end > at + 1 && (bytes[end] & 0xc0) === 0x80) end--;
      pieces.push(decoder.decode(bytes.subarray(at, end)));
      at = end;
    }
    return pieces;
  }

  // The answer's JSON read, its big strings (without escapes) in pieces.
  function parseAnswer(bytes) {
    if (bytes.length < BIG_TEXT) return JSON.parse(decoder.decode(bytes));
    const parts = [], big = [];
    let from = 0, at = 0;
    for (;;) {
      const open = bytes.indexOf(0x22, at);
      if (open < 0) break;
      let close = bytes.indexOf(0x22, open + 1);
      while (close > 0 && escaped(bytes, close)) close = bytes.indexOf(0x22, close + 1);
      if (close < 0) break;  // not JSON: JSON.parse says so below
      at = close + 1;
      const body = bytes.subarray(open + 1, close);
      if (body.length < BIG_TEXT || body.indexOf(0x5c) >= 0) continue;
      // In its place a string the core never writes (a lone surrogate), then the piece's number.
      parts.push(decoder.decode(bytes.subarray(from, open)), '"\\ud800#' + big.length + '"');
      big.push(piecesOf(body));
      from = close + 1;
    }
    if (big.length === 0) return JSON.parse(decoder.decode(bytes));
    parts.push(decoder.decode(bytes.subarray(from)));
    return JSON.parse(parts.join(""), function (key, value) {
      if (typeof value !== "string" || value.charCodeAt(0) !== 0xd800 || value[1] !== "#") return value;
      return big[Number(value.slice(2))].reduce((text, piece) => text + piece, "");  // joined, not copied
    });
  }

  // Where the address asks for it (?core-test-faults), the page's tests can
  // make the next calculation fail inside the core: 1 a trap, 2 an abort, 3 out
  // of memory (core_test_fault in web/core/web_core.cpp).
  const testFaults = /[?&]core-test-faults(&|$)/.test(location.search);

  // The core: one instance of the module. Any failure of a call (a trap, an
  // abort, an exception that left the core) leaves the instance unusable: a new
  // one takes its place at once, with the separator and each form's inputs of
  // the old one, and the call answers the failure as a fault for the error box.
  CoolingPage.loadCore = async function () {
    const module = await CoolingPage.compiledCore();
    let core = null, scratch = 0;
    let epoch = 0;              // instances so far: answers' versions are told apart by it
    const VERSIONS = 1e9;       // the core's versions are below this
    let separator = null;       // the text last given to setSeparator
    const inputs = [null, null];  // each form's inputs as the core last held them

    // An instance, made at once (the module is compiled already): the
    // emscripten runtime is ready as createCoolingCore returns.
    const start = function () {
      const config = {instantiateWasm: function (imports, receive) {
        const instance = new WebAssembly.Instance(module, imports);
        receive(instance, module);
        return instance.exports;
      }};
      createCoolingCore(config);
      core = config;
      scratch = core._malloc(SCRATCH);
    };
    start();

    // A new instance in place of one a failure left unusable.
    const renew = function () {
      start();
      epoch++;
      if (separator !== null) raw("core_set_separator", [separator]);
      for (let form = 0; form < inputs.length; form++) {
        raw("core_activate", [form, "1"]);
        if (inputs[form]) core._core_restore_inputs(form, inputs[form].power, inputs[form].drop);
      }
    };

    // The texts of a call copied into the core's heap: [pointer, size] for each.
    const place = function (texts) {
      let total = 0;
      for (const text of texts) total += text.length;
      const block = total <= SCRATCH ? scratch : core._malloc(total);
      if (block === 0) return null;
      let at = block, end = block + Math.max(total, SCRATCH);
      const placed = [];
      for (const text of texts) {
        // As many bytes as characters unless the text holds more than ASCII.
        const written = encoder.encodeInto(text, core.HEAPU8.subarray(at, end));
        if (written.read < text.length) {
          if (block !== scratch) core._free(block);
          return placeExactly(texts);
        }
        placed.push(at, written.written);
        at += written.written;
      }
      placed.block = block;
      return placed;
    };
    const placeExactly = function (texts) {
      const bytes = texts.map((text) => encoder.encode(text));
      const total = bytes.reduce((sum, b) => sum + b.length, 0);
      const block = core._malloc(Math.max(total, 1));
      if (block === 0) return null;
      const placed = [];
      let at = block;
      for (const b of bytes) {
        core.HEAPU8.set(b, at);
        placed.push(at, b.length);
        at += b.length;
      }
      placed.block = block;
      return placed;
    };

    const OUT_OF_MEMORY = {};
    // One call: numbers as they are, strings placed in the heap; the answer as
    // JSON read. Throws what the core threw.
    const raw = function (name, args) {
      const texts = args.filter((arg) => typeof arg === "string");
      const placed = texts.length > 0 ? place(texts) : [];
      if (placed === null) throw OUT_OF_MEMORY;
      const given = [];
      let next = 0;
      for (const arg of args) {
        if (typeof arg === "string") given.push(placed[next++], placed[next++]);
        else given.push(arg);
      }
      // A failed call leaves nothing to free: the instance goes.
      const pointer = core["_" + name].apply(null, given);
      if (placed.block !== undefined && placed.block !== scratch) core._free(placed.block);
      const answer = parseAnswer(core.HEAPU8.subarray(pointer, pointer + core._core_answer_size()));
      if (answer !== null && typeof answer.fault === "object" && answer.fault !== null) {
        const at = core._core_long_text();
        answer.fault = at === 0 ? "" : new LongText(core, at, answer.fault.long, answer.fault.units);
      }
      return answer;
    };

    // The error box's text for a failure, worded by the core.
    const faultText = function (failure) {
      let what = "Unknown exception";
      if (failure === OUT_OF_MEMORY ||
          (failure instanceof RangeError && /alloc|memory|length/i.test(failure.message))) {
        what = "Out of memory";
      } else if (failure instanceof Error && failure.message) {
        what = failure.message.replace(/\. Build with .*$/, "");
      }
      return raw("core_fault_text", [what]);
    };

    // A call whose answer is JSON. A failure gives null and the fault's text,
    // after a new instance replaced the old one where the failure left the
    // core unusable (anything but a text too large to place).
    const ask = function (name, args) {
      let failure;
      try {
        return {answer: raw(name, args), fault: null};
      } catch (error) {
        failure = error;
      }
      for (let attempt = 0; ; attempt++) {
        try {
          if (failure !== OUT_OF_MEMORY) renew();
          return {answer: null, fault: faultText(failure)};
        } catch (error) {
          if (attempt + 1 >= RECOVERIES_A_CALL) throw error;
        }
      }
    };

    // The group a spin text stands for, for an answer the core could not give.
    const groupOf = function (spin) {
      const answer = ask("core_spin", [spin, 0]).answer;
      return answer ? answer.group : 1;
    };
    const versioned = function (answer) {
      if (answer.version !== undefined) answer.version += epoch * VERSIONS;
      return answer;
    };
    // An outcome of a calculation (activate, calculate, recalculate).
    const outcome = function (name, form, args, spin) {
      const asked = ask(name, args);
      if (asked.answer) return versioned(asked.answer);
      return {shown: [], fault: asked.fault, group: groupOf(spin), version: -1};
    };
    // What the form's model holds now, for a new instance to start from.
    const keepInputs = function (form) {
      inputs[form] = {power: core._core_input(form, 0), drop: core._core_input(form, 1)};
    };

    const wrapper = {
      setSeparator: function (text) {
        const asked = ask("core_set_separator", [text]);
        if (asked.answer !== null) separator = text;
        return asked.answer !== null ? asked.answer : ".";
      },
      title: function (form) { return ask("core_title", [form]).answer || ""; },
      activate: function (form, spin) {
        const answer = outcome("core_activate", form, [form, spin], spin);
        if (answer.edits) keepInputs(form);
        return answer;
      },
      calculate: function (form, power, drop, spin) {
        const answer = outcome("core_calculate", form, [form, power, drop, spin], spin);
        if (answer.version >= 0) keepInputs(form);
        return answer;
      },
      recalculate: function (form, spin) { return outcome("core_recalculate", form, [form, spin], spin); },
      // {text, group}, and the fault where the core failed (the text then stays).
      spin: function (text, action) {
        const asked = ask("core_spin", [text, action]);
        return asked.answer || {text: text, group: groupOf(text), fault: asked.fault};
      },
      // A version of an earlier instance is one this instance never answered.
      allGroups: function (form, known) {
        const own = known - epoch * VERSIONS;
        const asked = ask("core_all_groups", [form, own >= 0 && own < VERSIONS ? own : -1]);
        return asked.answer ? versioned(asked.answer) : {version: known, fault: asked.fault};
      },
    };
    if (testFaults) wrapper.testFault = function (kind) { core._core_test_fault(kind); };
    return wrapper;
  };

  // The core inflated and compiled now, as this script runs (the page's
  // second), while the scripts after it may still be loading: 3 to 6 ms that
  // the start (js/app.js, the last) no longer waits for. A failure is the
  // start's to say (loadCore).
  CoolingPage.compiledCore().catch(function () {});
})();
