// The CSV batch: coolcalc's own run over a chosen (or dropped) file, in workers
// so that the page stays responsive, with a progress bar and Cancel. The file is
// read a block at a time and the results come back a block at a time. Where the
// browser can write a file the user chose (showSaveFilePicker), "Сохранить CSV"
// asks for it first and the results are written into it as they are made, so
// that the memory stays the same whatever the size; elsewhere they are kept
// until "Сохранить CSV" saves them: the first Batch.KEPT_BYTES as the workers'
// buffers, the rest as blobs. Either way they are the very bytes
// coolcalc writes for the same file, with --circuit of the open calculator and
// --decimal-comma when it is ticked; a change of either works the list again.
// Messages are coolcalc's, in Russian (batch/messages.h), with a summary of the
// rows worked.
"use strict";
(function () {
  // Runs in a worker; its only way to the page is postMessage. A worker works
  // the pieces of the file the page hands it, one after another, each a
  // session of coolcalc's own (core_batch_start): a piece is a stretch of the
  // file cut at line feeds, and every piece but the first is given the file's
  // header record before its rows, so that it reads them as the whole list
  // would. The core works a number of rows at a time, as many as the bytes read
  // ahead surely hold, and the worker reads more between steps.
  // The worker's memory must not grow with the file, nor its collector's work:
  // the file is read as a byte stream, each read landing in the same small
  // buffer and copied on into one window (a piece read as a text or a buffer of
  // its own each time left tens of MiB of garbage a worker; a read that fails
  // keeps the buffer it was given, so it is not the window), and the results go
  // to the page two mebibytes at a time: in a buffer of their own, or, once the
  // worker has given as many bytes in buffers as the page keeps of it
  // (job.keep), as a blob made here. The browser copies each view a blob is
  // made of into memory of its own, and memory touched for the first time is
  // what costs most here (a page fault every 4 KiB, dearer than the copy): a
  // copy of a quarter mebibyte reuses what the last blob let go of, where one of
  // two mebibytes took fresh memory every time (146 MB of results as blobs made
  // and read back in a worker: 3.3 s in views of a quarter mebibyte, 4.1-4.7 s
  // in one view each, medians of 5 on a busy machine).
  function batchWorker() {
    const WINDOW = 2 << 20;       // the file's bytes read ahead of the core
    const OUT = 2 << 20;          // results gathered before they go to the page
    const BLOB_VIEW = 1 << 18;
    const MAX_STEP_ROWS = 20000;
    const HEADER_PROBE = 1 << 16;  // a header longer than this: the file is worked whole
    const view = new Uint8Array(WINDOW);  // the window
    const LANDING = 1 << 20;
    let landing = new ArrayBuffer(LANDING);  // where a read lands (the stream hands it back anew)
    const out = new Uint8Array(OUT);  // results not yet sent
    let outAt = 0;
    let keep = 0;  // the bytes still to go as buffers
    let job = null;      // the file and options
    let piece = null;    // the piece being worked
    let header = null;   // the file's header record, empty if not found
    let core = null;

    // Into a file, the results always go as buffers: a blob would be held by the
    // browser process until the page's collector let go of it, which it may not
    // do before gigabytes of them.
    const send = function () {
      if (outAt === 0) return;
      if (keep > 0) {
        const chunk = out.slice(0, outAt);
        keep -= chunk.byteLength;
        self.postMessage({type: "output", piece: piece.index, chunk: chunk}, [chunk.buffer]);
      } else {
        const views = [];
        for (let at = 0; at < outAt; at += BLOB_VIEW) views.push(out.subarray(at, Math.min(outAt, at + BLOB_VIEW)));
        self.postMessage({type: "output", piece: piece.index, chunk: new Blob(views)});
      }
      outAt = 0;
    };

    // The window holds the file's bytes [bufStart, bufStart + bufLen); the core's
    // next byte is at pos. A piece starts after the first line feed at or after
    // from - 1 (at 0 for from = 0) and ends after the first one at or after
    // to - 1 (at the file's end for to = its size), so that the pieces on either
    // side of a cut agree on it.
    const received = function (count) {
      const p = piece;
      const before = p.bufStart + p.bufLen;
      p.bufLen += count;
      if (p.skipping) {
        const feed = view.subarray(0, p.bufLen).indexOf(10, p.pos - p.bufStart);
        if (feed < 0) {
          p.pos = p.bufStart + p.bufLen;
        } else {
          p.skipping = false;
          p.start = p.pos = p.bufStart + feed + 1;
        }
      }
      if (!p.skipping && p.end === Infinity) {
        const from = Math.max(p.to - 1, p.start - 1, before - 1, p.bufStart);
        const feed = view.subarray(0, p.bufLen).indexOf(10, from - p.bufStart);
        if (feed >= 0 && p.bufStart + feed >= p.to - 1) {
          p.end = p.bufStart + feed + 1;
          p.cut = true;
        }
      }
    };
    const ahead = function () {
      return Math.max(0, Math.min(piece.end, piece.bufStart + piece.bufLen) - piece.pos);
    };
    const ended = function () {
      return piece.pos >= piece.end || (piece.fileEnd && piece.pos >= piece.bufStart + piece.bufLen);
    };
    // Moves the bytes not yet taken to the window's start.
    const compact = function () {
      const p = piece;
      const taken = Math.min(p.pos, p.bufStart + p.bufLen) - p.bufStart;
      if (taken <= 0) return;
      view.copyWithin(0, taken, p.bufLen);
      p.bufStart += taken;
      p.bufLen -= taken;
    };
    // Nothing more of the piece to read: the file's end, a failure, or the piece's
    // end in the window.
    const allRead = function (p) {
      return p.fileEnd || p.failed || p.bufStart + p.bufLen >= p.end;
    };
    // Reads on until the window is full or the piece's end is in it.
    const topUp = async function () {
      const p = piece;
      if (!p.stream || allRead(p)) return;
      compact();
      const had = p.bufLen;
      while (p === piece && p.stream && p.bufLen < WINDOW && !allRead(p)) {
        let got;
        try {
          got = await p.stream.read(new Uint8Array(landing, 0, Math.min(LANDING, WINDOW - p.bufLen)));
        } catch (error) {
          p.failed = true;
          landing = new ArrayBuffer(LANDING);  // a failed read keeps the buffer it was given
          break;
        }
        if (got.value) landing = got.value.buffer;
        if (got.done) {
          p.fileEnd = true;
          break;
        }
        view.set(got.value, p.bufLen);
        received(got.value.byteLength);
      }
      if (p === piece && p.bufLen > had) self.postMessage({type: "progress", read: p.bufLen - had});
      if (p === piece && p.stream && allRead(p)) stopStream(p);
    };
    const stopStream = function (p) {
      if (!p.stream) return;
      p.stream.cancel().catch(function () {});
      p.stream = null;
    };
    // When the core wants more than was read ahead (a record longer than the
    // window holds), the rest of the piece is read here and now.
    const readNow = function () {
      const p = piece;
      stopStream(p);
      compact();
      const from = p.bufStart + p.bufLen;
      const to = Math.min(job.file.size, p.bufStart + WINDOW);
      let bytes;
      try {
        bytes = new Uint8Array(new FileReaderSync().readAsArrayBuffer(job.file.slice(from, to)));
      } catch (error) {
        p.failed = true;
        return;
      }
      if (bytes.length === 0) {
        p.fileEnd = true;
        return;
      }
      view.set(bytes, p.bufLen);
      received(bytes.length);
      self.postMessage({type: "progress", read: bytes.length});
    };

    const config = {
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(job.module, imports).then(function (instance) {
          receive(instance, job.module);
        });
        return {};
      },
      batchRead: function (pointer, size) {
        const p = piece;
        if (p.headerAt < p.header.length) {
          const count = Math.min(size, p.header.length - p.headerAt);
          config.HEAPU8.set(p.header.subarray(p.headerAt, p.headerAt + count), pointer);
          p.headerAt += count;
          return count;
        }
        while (ahead() === 0) {
          if (ended()) return 0;
          if (p.failed) return -1;  // the core reports it as coolcalc does: the file could not be read
          readNow();
        }
        const count = Math.min(size, ahead());
        const at = p.pos - p.bufStart;
        config.HEAPU8.set(view.subarray(at, at + count), pointer);
        p.pos += count;
        return count;
      },
      batchWrite: function (pointer, size) {
        while (size > 0) {
          const count = Math.min(size, OUT - outAt);
          out.set(config.HEAPU8.subarray(pointer, pointer + count), outAt);
          outAt += count;
          pointer += count;
          size -= count;
          if (outAt === OUT) send();
        }
      },
      // coolcalc's own English messages are not the page's: the summary has them
      // in Russian.
      batchError: function () {},
    };

    // What the core worked and how it stopped (core_batch_summary), or null when it
    // did not run to an end of its own.
    const summary = function (status) {
      if (status < 0) return null;
      const pointer = core._core_batch_summary();
      const end = config.HEAPU8.indexOf(0, pointer);
      return JSON.parse(new TextDecoder().decode(config.HEAPU8.subarray(pointer, end)));
    };

    const finish = function (status) {
      send();
      stopStream(piece);
      self.postMessage({type: "done", piece: piece.index, status: status,
                        lines: status === 0 ? core._core_batch_lines() : 0,
                        summary: summary(status), start: piece.start, cut: piece.cut});
      piece = null;
    };

    // The file's header record, read once by a worker that works a later piece.
    const findHeader = async function () {
      if (header !== null) return header;
      let text;
      try {
        text = new Uint8Array(await job.file.slice(0, HEADER_PROBE).arrayBuffer());
      } catch (error) {
        text = new Uint8Array(0);
      }
      const pointer = core._malloc(Math.max(text.length, 1));
      config.HEAPU8.set(text, pointer);
      header = text.subarray(0, core._core_batch_header_size(pointer, text.length));
      core._free(pointer);
      return header;
    };

    // A piece: {index, from, to, firstLine}; firstLine 0 for the list from its
    // start, else the list's line the piece's rows start on (1 when not known yet:
    // the lines in its messages are then not the list's).
    const work = async function (given) {
      const size = job.file.size;
      const readFrom = Math.max(given.from - 1, 0);
      const p = {index: given.index, to: given.to, start: given.from,
                 skipping: given.from > 0, end: given.to >= size ? size : Infinity, cut: false,
                 bufStart: readFrom, bufLen: 0, pos: readFrom, fileEnd: false, failed: false,
                 stream: null, header: new Uint8Array(0), headerAt: 0};
      if (given.firstLine > 0) {
        p.header = await findHeader();
        if (p.header.length === 0) {  // no header to read the piece's rows by
          piece = p;
          return finish(-3);
        }
      }
      p.stream = job.file.slice(readFrom).stream().getReader({mode: "byob"});
      piece = p;
      core._core_batch_start(job.form, job.decimalComma ? 1 : 0, given.firstLine);
      let rowBytes = 256;  // the bytes of a row, as far as seen
      for (;;) {
        await topUp();
        const before = p.pos;
        // All that is left is read (or is read as asked for), or as many rows as
        // surely fit in what is read ahead.
        const rows = ended() || !p.stream
                         ? MAX_STEP_ROWS
                         : Math.max(1, Math.min(MAX_STEP_ROWS, Math.floor(ahead() / (2 * rowBytes))));
        let status;
        try {
          status = core._core_batch_step(rows);
        } catch (error) {
          status = -2;  // the core itself failed
        }
        if (status !== -1) return finish(status);
        rowBytes = Math.max(rowBytes, Math.ceil((p.pos - before) / rows));
      }
    };

    let waiting = null;  // a piece given before the core was ready
    self.onmessage = function (event) {
      const data = event.data;
      if (data.type === "start") {
        job = data;
        keep = data.keep;
        createCoolingCore(config).then(function (ready) {
          core = ready;
          if (waiting) work(waiting);
          waiting = null;
        });
      } else if (data.type === "piece") {
        if (core) work(data);
        else waiting = data;
      }
    };
  }

  let workerUrl = null;
  // The worker is made from the page's own code: the core's loader and the
  // function above (a page opened as a file may not start a worker from a file).
  function workerSource() {
    if (!workerUrl) {
      const source = "var _scriptDir = undefined;\nvar createCoolingCore = " +
                     createCoolingCore.toString() + ";\n(" + batchWorker.toString() + ")();\n";
      workerUrl = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
    }
    return workerUrl;
  }

  // Where a batch's results go, in order. Into a file the user chose (the
  // browser's showSaveFilePicker), written as they come (as buffers), so that neither the page
  // nor the browser holds more than a few pieces of them whatever the file's size;
  // the file is complete only once close() has ended well (an abort leaves it as
  // it was).
  class FileSink {
    constructor(writable, name) {
      this.writable = writable;
      this.name = name;
      this.bounded = true;   // the batch keeps only a few pieces ahead of it
      this.pending = 0;      // bytes given and not yet written
      this.size = 0;         // bytes given
      this.failure = null;
      this.chain = Promise.resolve();
      this.onWritten = function () {};
    }
    queue(step) {
      this.chain = this.chain.then(() => (this.failure ? null : step()))
                       .catch((error) => { this.failure = this.failure || error; });
    }
    add(chunk) {  // a Uint8Array
      this.pending += chunk.byteLength;
      this.size += chunk.byteLength;
      this.queue(() => this.writable.write(chunk));
      this.chain = this.chain.then(() => {
        this.pending -= chunk.byteLength;
        this.onWritten();
      });
    }
    // Everything given so far is dropped (a batch worked again from the start).
    rewind() {
      this.size = 0;
      this.queue(() => this.writable.truncate(0));
    }
    async close() {
      await this.chain;
      if (this.failure) {
        await this.abort();
        throw this.failure;
      }
      await this.writable.close();
    }
    abort() {
      return this.writable.abort().catch(() => {});
    }
  }

  // Or kept until "Сохранить CSV" (where the browser cannot write a file the
  // user chose), as the workers gave them: their buffers, held by the page, up to
  // Batch.KEPT_BYTES (a buffer is handed over without a copy, where a blob's
  // bytes are copied on into the browser process, into memory it never touched
  // before: the 146 MB of results of 1 M rows cost its IO thread 1.2-3 s of
  // processor time), then the blobs they made. The browser holds the blobs
  // meanwhile, and one it could not keep reads as a failure, which close() looks
  // for.
  class BlobSink {
    constructor() {
      this.parts = [];  // Uint8Arrays and Blobs, in order
      this.bounded = false;
      this.pending = 0;
      this.size = 0;
    }
    add(chunk) {
      this.parts.push(chunk);
      this.size += chunk instanceof Blob ? chunk.size : chunk.byteLength;
    }
    rewind() {
      this.parts = [];
      this.size = 0;
    }
    async close() {
      for (const part of this.parts) {
        if (part instanceof Blob && part.size > 0) await part.slice(part.size - 1).arrayBuffer();
      }
    }
    abort() {}
  }

  const noCounts = () => ({objects: 0, rows: 0, faulted: 0, firstFaultLine: 0});

  class Batch {
    constructor(root, page) {
      this.root = root;
      this.page = page;
      const control = (name) => root.querySelector('[data-control="' + name + '"]');
      this.fileInput = control("BatchFile");
      this.chooseButton = control("BatchChoose");
      this.fileLabel = control("BatchFileName");
      this.comma = control("BatchDecimalComma");
      this.progress = control("BatchProgress");
      this.cancelButton = control("BatchCancel");
      this.saveButton = control("BatchSave");
      this.status = control("BatchStatus");
      this.summary = control("BatchSummary");
      this.drop = control("BatchDrop");
      // Chromium's browsers write a file the user chose as the rows are made; the
      // others keep the results until they are saved.
      this.toFile = typeof window.showSaveFilePicker === "function";
      this.file = null;  // the file chosen last
      this.run = null;   // the batch being worked
      this.done = null;  // the last batch that ended: {file, form, decimalComma}
      this.parts = [];   // its results, where they are kept as blobs

      this.chooseButton.addEventListener("click", () => this.fileInput.click());
      this.fileInput.addEventListener("change", () => {
        const file = this.fileInput.files[0];
        this.fileInput.value = "";  // the same file chosen again is a choice again
        if (file) this.choose(file);
      });
      this.comma.addEventListener("change", () => this.optionsChanged());
      // The open calculator: the page shows one of the sections at a time.
      const shown = new MutationObserver(() => this.optionsChanged());
      for (const section of document.querySelectorAll("[data-form]")) {
        shown.observe(section, {attributes: true, attributeFilter: ["hidden"]});
      }
      this.cancelButton.addEventListener("click", () => this.cancel());
      this.saveButton.addEventListener("click", () => this.save());
      // A file dropped anywhere on the page.
      document.addEventListener("dragover", (event) => {
        if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes("Files")) return;
        event.preventDefault();
        this.drop.classList.add("over");
      });
      document.addEventListener("dragleave", (event) => {
        if (event.relatedTarget === null) this.drop.classList.remove("over");
      });
      document.addEventListener("drop", (event) => {
        this.drop.classList.remove("over");
        if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
        event.preventDefault();
        this.choose(event.dataTransfer.files[0]);
      });
    }

    // data-batch on the batch's section: waiting (for the file to write into),
    // running or ended.
    setState(state) {
      this.root.dataset.batch = state;
    }

    setStatus(text, error) {
      this.status.textContent = text;
      this.status.classList.toggle("error", Boolean(error));
    }

    // The options a run takes: the open calculator's circuit and the decimal comma.
    options() {
      return {form: this.page.current.index, decimalComma: this.comma.checked};
    }

    // A file chosen or dropped is always worked anew. Into a file, the browser asks
    // where only when the user presses a button: the page asks them to.
    choose(file) {
      this.file = file;
      this.fileLabel.textContent = file.name;
      if (this.toFile) {
        this.waitForTarget("Нажмите «Сохранить CSV» и выберите, куда записать результаты: список «" +
                           file.name + "» будет рассчитан прямо в этот файл.");
      } else {
        this.start(new BlobSink());
      }
    }

    waitForTarget(text) {
      this.stop();
      this.parts = [];
      this.done = null;
      this.progress.value = 0;
      this.summary.textContent = "";
      this.cancelButton.disabled = true;
      this.saveButton.disabled = false;
      this.setStatus(text, false);
      this.setState("waiting");
    }

    // Results belong to one file, one circuit and one decimal comma: a change of
    // either works the list again, or, into a file, stops and asks for the run.
    optionsChanged() {
      const held = this.run || this.done;
      if (!this.file || !held) return;
      const wanted = this.options();
      if (held.form === wanted.form && held.decimalComma === wanted.decimalComma) return;
      if (!this.toFile) return this.start(new BlobSink());
      this.waitForTarget("Настройки изменились: " +
                         (this.run ? "расчет остановлен, файл не записан" : "в файле результаты для прежних") +
                         ". Нажмите «Сохранить CSV», чтобы рассчитать список заново.");
    }

    // The file is cut into pieces at line feeds, worked side by side by up to
    // MAX_WORKERS workers and put back in order. Into blobs, a piece a worker;
    // into a file, pieces of STREAM_PIECE_BYTES handed out in turn, no more than
    // a few ahead of the one being written. A piece's results count once every
    // piece before it has ended well: then the list's line its rows start on is
    // known. A piece that ends otherwise (bad input, a failed read, or a cut inside
    // a quoted field, which only a later look can tell from bad input) is worked
    // again from its start to the file's end by one worker, knowing its first line,
    // and that run's end is the batch's: the rows before a fault and its message
    // are then coolcalc's.
    async start(sink) {
      const file = this.file;
      this.stop();
      this.parts = [];
      this.done = null;
      this.saveButton.disabled = true;
      this.cancelButton.disabled = false;
      this.progress.max = Math.max(file.size, 1);
      this.progress.value = 0;
      this.summary.textContent = "";
      this.setStatus("Расчет списка…", false);
      this.setState("running");
      const options = this.options();
      const run = {file: file, form: options.form, decimalComma: options.decimalComma, sink: sink,
                   module: null, pieces: [], next: 0, counted: 0, line: 1, workers: [], idle: [],
                   read: 0, counts: noCounts(), ahead: 1,
                   held: 0};  // bytes the workers gave as buffers
      this.run = run;
      sink.onWritten = () => this.feed(run);
      const workers = Math.max(1, Math.min(Batch.MAX_WORKERS, navigator.hardwareConcurrency || 1,
                                           Math.floor(file.size / Batch.MIN_PIECE_BYTES)));
      let pieceBytes = Math.max(1, Math.ceil(file.size / workers));
      if (sink.bounded) pieceBytes = Math.min(pieceBytes, Batch.STREAM_PIECE_BYTES);
      const count = Math.max(1, Math.ceil(file.size / pieceBytes));
      for (let k = 0; k < count; k++) {
        run.pieces.push(this.piece(k, k * pieceBytes, Math.min(file.size, (k + 1) * pieceBytes),
                                   k === 0 ? 0 : null, k === count - 1));
      }
      run.ahead = workers + 1;
      run.module = await CoolingPage.compiledCore();
      if (run !== this.run) return;
      for (let i = 0; i < workers; i++) this.startWorker(run, Math.floor(Batch.KEPT_BYTES / workers));
    }

    // firstLine: 0 for the list from its start, else the list's line the piece's
    // rows start on, null while that is not known.
    piece(index, from, to, firstLine, last) {
      return {index: index, from: from, to: to, firstLine: firstLine, last: last, parts: [], done: null};
    }

    // A piece whose results are the batch's whatever its end: they go on as they come.
    final(piece) {
      return piece.last && piece.firstLine !== null;
    }

    // keep: the bytes of results the worker gives as buffers before it makes blobs
    // (kept until saved; into a file it always gives buffers).
    startWorker(run, keep) {
      const worker = new Worker(workerSource());
      run.workers.push(worker);
      worker.onmessage = (event) => this.message(run, worker, event.data);
      worker.onerror = () => this.finish(run, -1, null);
      worker.postMessage({type: "start", module: run.module, file: run.file, form: run.form,
                          decimalComma: run.decimalComma, keep: run.sink.bounded ? Infinity : keep});
      this.give(run, worker);
    }

    // The next piece for a worker that has none; a worker with nothing left ends,
    // and one too far ahead of the results written waits.
    give(run, worker) {
      if (run.next >= run.pieces.length) {
        worker.terminate();
        run.workers = run.workers.filter((w) => w !== worker);
        return;
      }
      if (run.sink.bounded && (run.next - run.counted >= run.ahead || run.sink.pending > Batch.HELD_BYTES)) {
        run.idle.push(worker);
        return;
      }
      const piece = run.pieces[run.next++];
      if (piece.firstLine === null && piece.index === run.counted) piece.firstLine = run.line;
      worker.postMessage({type: "piece", index: piece.index, from: piece.from, to: piece.to,
                          firstLine: piece.firstLine === null ? 1 : piece.firstLine});
    }

    feed(run) {
      if (run !== this.run) return;
      const idle = run.idle;
      run.idle = [];
      for (const worker of idle) this.give(run, worker);
    }

    message(run, worker, data) {
      if (run !== this.run) return;
      if (data.type === "progress") {
        run.read += data.read;
        this.progress.value = Math.min(run.read, this.progress.max);
        return;
      }
      const piece = run.pieces[data.piece];
      if (!piece || !run.workers.includes(worker)) return;
      if (data.type === "output") {
        if (piece.index === run.counted && this.final(piece)) run.sink.add(data.chunk);
        else piece.parts.push(data.chunk);
        if (!(data.chunk instanceof Blob)) run.held += data.chunk.byteLength;
      } else if (data.type === "done") {
        piece.done = data;
        this.give(run, worker);
        this.count(run);
      }
    }

    // A piece's results to the sink, and its counts to the batch's.
    take(run, piece) {
      for (const chunk of piece.parts) run.sink.add(chunk);
      piece.parts = [];
      const counts = piece.done && piece.done.summary;
      if (!counts) return;
      const total = run.counts;
      if (total.firstFaultLine === 0 && counts.firstFaultLine > 0) {
        // A piece worked before its first line was known counted its lines from 1.
        total.firstFaultLine = counts.firstFaultLine + (piece.firstLine === null ? run.line - 1 : 0);
      }
      total.objects += counts.objects;
      total.rows += counts.rows;
      total.faulted += counts.faulted;
    }

    // Takes the pieces that have ended, in order, as far as they go.
    count(run) {
      while (run.counted < run.pieces.length && run.pieces[run.counted].done) {
        const piece = run.pieces[run.counted];
        const done = piece.done;
        if (done.status === 0) {
          this.take(run, piece);
          run.line += done.lines;
          run.counted++;
          continue;
        }
        // The list's own end, unless the piece's messages did not know its first
        // line or it may have been cut inside a quoted field.
        if (piece.firstLine !== null && (piece.last || !done.cut)) {
          return this.finish(run, done.status, piece);
        }
        // Worked again from its start to the file's end (from the file's start when
        // its header could not be found), by one worker.
        for (const worker of run.workers) worker.terminate();
        run.workers = [];
        run.idle = [];
        const again = piece.index > 0 && done.status !== -3
                          ? this.piece(piece.index, done.start, run.file.size, run.line, true)
                          : this.piece(0, 0, run.file.size, 0, true);
        if (again.index === 0) {
          run.sink.rewind();
          run.counts = noCounts();
          run.held = 0;
        }
        run.pieces.length = again.index;
        run.pieces.push(again);
        run.counted = again.index;
        run.next = again.index;
        this.startWorker(run, Batch.KEPT_BYTES - run.held);
        return;
      }
      if (run.counted === run.pieces.length) return this.finish(run, 0, null);
      // The piece now being written: what it made so far goes on if it is final.
      const current = run.pieces[run.counted];
      if (this.final(current)) {
        for (const chunk of current.parts) run.sink.add(chunk);
        current.parts = [];
      }
      this.feed(run);
    }

    // coolcalc's status: 0 done; 1 the file could not be read; 2 bad input,
    // whose message names its line and column. The rows before it are kept.
    async finish(run, status, last) {
      if (run !== this.run) return;
      for (const worker of run.workers) worker.terminate();
      run.workers = [];
      this.cancelButton.disabled = true;
      if (last) this.take(run, last);  // the piece whose end is the list's
      const message = last && last.done.summary ? last.done.summary.message : "";
      const sink = run.sink;
      let failure = null;
      try {
        await sink.close();
      } catch (error) {
        failure = error;
      }
      if (run !== this.run) return;
      this.run = null;
      this.done = {file: run.file, form: run.form, decimalComma: run.decimalComma};
      this.parts = sink.parts || [];
      const counts = run.counts;
      const where = sink instanceof FileSink ? "в файл «" + sink.name + "»" : "";
      this.summary.textContent = counts.objects === 0 ? "" :
          "Прочитано строк: " + counts.objects + "; рассчитано строк: " + counts.rows +
          "; с ошибкой расчета: " + counts.faulted +
          (counts.faulted > 0 ? ", первая — в строке " + counts.firstFaultLine : "") + ".";
      if (failure) {
        this.parts = [];
        this.summary.textContent = "";
        this.setStatus(where ? "Результаты не удалось записать " + where + ": " + failure.message
                             : "Результаты не поместились в память браузера: сохраните в файл или разбейте список.",
                       true);
      } else if (status === 0 && counts.objects === 0) {
        this.progress.value = this.progress.max;
        this.parts = [];
        this.setStatus("В файле «" + run.file.name + "» нет ни одной строки с объектами.", true);
      } else if (status === 0) {
        this.progress.value = this.progress.max;
        this.setStatus(where ? "Готово: результаты записаны " + where + "."
                             : "Готово: результаты можно сохранить.", false);
      } else {
        const kept = counts.rows > 0
                         ? "\nСтроки до этого места " + (where ? "записаны " + where : "сохранены") + "."
                         : "";
        this.setStatus((message || "Список не удалось обработать.") + kept, true);
      }
      // Into a file, Save works the list again into another; blobs are saved as they are.
      this.saveButton.disabled = !this.toFile && this.parts.length === 0;
      this.setState("ended");
    }

    cancel() {
      if (!this.run) return;
      this.stop();
      this.parts = [];
      this.cancelButton.disabled = true;
      this.saveButton.disabled = !this.toFile;
      this.progress.value = 0;
      this.summary.textContent = "";
      this.setStatus("Отменено.", false);
      this.setState("ended");
    }

    // The batch being worked ends here; a file it was writing is left as it was.
    stop() {
      const run = this.run;
      this.run = null;
      if (!run) return;
      for (const worker of run.workers) worker.terminate();
      run.workers = [];
      run.idle = [];
      run.sink.abort();
    }

    // input.csv gives input.results.csv.
    fileName() {
      const stem = (this.file ? this.file.name : "").replace(/\.[^.]*$/, "") || "objects";
      return stem + ".results.csv";
    }

    save() {
      return this.toFile ? this.saveToFile() : this.download();
    }

    // Asks where, then works the list into that file.
    async saveToFile() {
      const file = this.file;
      if (!file) return;
      let target;
      try {
        const handle = await window.showSaveFilePicker(
            {suggestedName: this.fileName(), types: [{description: "CSV", accept: {"text/csv": [".csv"]}}]});
        target = new FileSink(await handle.createWritable(), handle.name);
      } catch (error) {
        if (file !== this.file || this.run) return;
        if (error && error.name === "AbortError") {
          this.setStatus("Файл для результатов не выбран: нажмите «Сохранить CSV», чтобы выбрать его.", false);
        } else {
          this.setStatus("Файл для результатов не открылся: " + (error && error.message), true);
        }
        return;
      }
      if (file !== this.file) return target.abort();
      this.start(target);
    }

    download() {
      if (this.parts.length === 0) return;
      const url = URL.createObjectURL(new Blob(this.parts, {type: "text/csv"}));
      const link = document.createElement("a");
      link.href = url;
      link.download = this.fileName();
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    }
  }

  // A piece a worker: the rows cost about the same a byte, so that the workers
  // end close together, and each piece is read by one stream (pieces of 2 MiB
  // handed out in turn, each with a stream of its own, took a fifth longer over a
  // 25 MB file). Four workers at most: each has its own memory, about 12 MiB.
  Batch.MIN_PIECE_BYTES = 1 << 20;
  Batch.MAX_WORKERS = 4;
  // Into a file, the pieces ahead of the one being written are held: pieces of
  // 2 MiB (their results about five times as much), at most one more than the
  // workers, and no new piece is begun while more than HELD_BYTES wait to be
  // written.
  Batch.STREAM_PIECE_BYTES = 2 << 20;
  Batch.HELD_BYTES = 32 << 20;
  // Kept until saved, the results' first KEPT_BYTES are held by the page as the
  // workers' buffers, the rest as blobs. The renderer's peak over a 200 MB file
  // (four workers, 31 MiB idle) must stay under 100 MB: 83 MiB with none kept
  // so, 89 with 8 MiB, 97 with 16 and 114 with 32; over 1 M rows on two
  // processors 8 MiB took 1.9-2.0 s where none took 2.3-2.4 and 32 MiB 2.0.
  Batch.KEPT_BYTES = 8 << 20;
  CoolingPage.Batch = Batch;
})();
