// The CSV batch: coolcalc's own run over a chosen (or dropped) file, in a worker
// so that the page stays responsive, with a progress bar and Cancel. The file is
// read a block at a time and the results come back a block at a time; they are
// kept as blobs, so the page's memory does not grow with the file. "Сохранить
// CSV" saves them: the very bytes coolcalc writes for the same file, with
// --circuit of the open calculator and --decimal-comma when it is ticked.
"use strict";
(function () {
  // Runs in the worker; its only way to the page is postMessage. The core works
  // the list STEP_ROWS rows at a time, and the worker goes back to its event
  // loop between steps, where the file's next pieces come in: the page reads
  // them ahead and transfers them here (the worker's own synchronous reads, which
  // it makes only when the page's piece has not come, were the slowest part of
  // a batch). A piece is freed as soon as the core has taken it, by detaching its
  // buffer (ArrayBuffer.transfer): the collector gets little chance to run while
  // the core does, and the memory must not grow with the file. The results are
  // gathered in one buffer and go to the page as a blob a mebibyte at a time
  // (made here: blobs the page made from buffers sent to it held their bytes in
  // the page for longer, and its memory grew with the file). Where a browser
  // has no ArrayBuffer.transfer the page reads nothing ahead and the worker
  // reads the file as text of one character a byte, which the collector keeps
  // up with.
  function batchWorker() {
    const PIECE = 1 << 20;
    const STEP_ROWS = 20000;
    const detachable = typeof ArrayBuffer.prototype.transfer === "function";
    const pieces = [];  // pieces of the file the page has read ahead: {at, bytes}
    let job = null;
    self.onmessage = function (event) {
      if (event.data.type === "piece") {
        pieces.push(event.data);
      } else {
        job = event.data;
        run();
      }
    };
    function run() {
      const reader = new FileReaderSync();
      let position = 0;  // where the next piece starts: a multiple of job.piece
      let ahead = detachable ? new Uint8Array(0) : "";  // read, not yet handed to the core
      let aheadAt = 0;
      // The piece at position: the page's if it has come, else read here.
      const nextPiece = function () {
        while (pieces.length > 0 && pieces[0].at < position) pieces.shift().bytes.buffer.transfer(0);
        if (pieces.length > 0 && pieces[0].at === position) return pieces.shift().bytes;
        return readPiece(job.file.slice(position, Math.min(job.file.size, position + job.piece)));
      };
      const out = new Uint8Array(PIECE);  // results not yet sent
      let outAt = 0;
      const send = function () {
        if (outAt === 0) return;
        self.postMessage({type: "output", blob: new Blob([out.subarray(0, outAt)])});
        outAt = 0;
      };
      const readPiece = function (blob) {
        if (!detachable) return reader.readAsBinaryString(blob);
        return new Uint8Array(reader.readAsArrayBuffer(blob));
      };
      const config = {
        instantiateWasm: function (imports, receive) {
          WebAssembly.instantiate(job.module, imports).then(function (instance) {
            receive(instance, job.module);
          });
          return {};
        },
        batchRead: function (pointer, size) {
          if (aheadAt === ahead.length) {
            if (position >= job.file.size) return 0;
            try {
              if (detachable && ahead.buffer.byteLength > 0) ahead.buffer.transfer(0);
              ahead = nextPiece();
            } catch (error) {
              return -1;  // the core reports it as coolcalc does: the file could not be read
            }
            aheadAt = 0;
            position += ahead.length;
            self.postMessage({type: "progress", done: position});
            if (ahead.length === 0) return 0;
          }
          const count = Math.min(size, ahead.length - aheadAt);
          const heap = config.HEAPU8;
          if (detachable) {
            heap.set(ahead.subarray(aheadAt, aheadAt + count), pointer);
          } else {
            for (let i = 0; i < count; i++) heap[pointer + i] = ahead.charCodeAt(aheadAt + i);
          }
          aheadAt += count;
          return count;
        },
        batchWrite: function (pointer, size) {
          while (size > 0) {
            const count = Math.min(size, out.length - outAt);
            out.set(config.HEAPU8.subarray(pointer, pointer + count), outAt);
            outAt += count;
            pointer += count;
            size -= count;
            if (outAt === out.length) send();
          }
        },
        batchError: function (pointer, size) {
          const chunk = config.HEAPU8.slice(pointer, pointer + size);
          self.postMessage({type: "error", chunk: chunk}, [chunk.buffer]);
        },
      };
      // The next step as a task of its own, after the messages that came meanwhile
      // (a timer would wait at least 4 ms each time).
      const next = new MessageChannel();
      createCoolingCore(config).then(function (core) {
        const step = function () {
          let status;
          try {
            status = core._core_batch_step(STEP_ROWS);
          } catch (error) {
            status = -2;  // the core itself failed
          }
          if (status === -1) return next.port2.postMessage(0);
          send();
          self.postMessage({type: "done", status: status});
        };
        next.port1.onmessage = step;
        core._core_batch_start(job.form, job.decimalComma ? 1 : 0);
        step();
      });
    }
  }

  // The file is read in pieces of this size, a few ahead of the worker: the page
  // reads them while the worker calculates and transfers them to it.
  const READ_PIECE = 1 << 20;
  const READ_AHEAD = 4;
  const canDetach = typeof ArrayBuffer.prototype.transfer === "function";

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

  class Batch {
    constructor(root, page) {
      this.page = page;
      const control = (name) => root.querySelector('[data-control="' + name + '"]');
      this.fileInput = control("BatchFile");
      this.comma = control("BatchDecimalComma");
      this.progress = control("BatchProgress");
      this.cancelButton = control("BatchCancel");
      this.saveButton = control("BatchSave");
      this.status = control("BatchStatus");
      this.drop = control("BatchDrop");
      this.worker = null;
      this.parts = [];
      this.name = "";

      this.fileInput.addEventListener("change", () => {
        if (this.fileInput.files.length > 0) this.start(this.fileInput.files[0]);
      });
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
        this.start(event.dataTransfer.files[0]);
      });
    }

    setStatus(text, error) {
      this.status.textContent = text;
      this.status.classList.toggle("error", Boolean(error));
    }

    async start(file) {
      this.stopWorker();
      this.file = file;
      this.parts = [];
      this.errors = [];
      this.name = file.name;
      this.saveButton.disabled = true;
      this.cancelButton.disabled = false;
      this.progress.max = Math.max(file.size, 1);
      this.progress.value = 0;
      this.setStatus("Расчет списка…", false);
      const module = await CoolingPage.compiledCore();
      const worker = new Worker(workerSource());
      this.worker = worker;
      worker.onmessage = (event) => this.message(worker, event.data);
      worker.onerror = () => this.finish(worker, -1);
      this.readAt = 0;
      this.consumed = 0;
      this.reading = false;
      await this.readAhead(worker, file, 1);  // the first piece is there when the job comes
      if (worker !== this.worker) return;
      worker.postMessage({type: "job", module: module, file: file, piece: READ_PIECE,
                          form: this.page.current.index, decimalComma: this.comma.checked});
      this.readAhead(worker, file, READ_AHEAD);
    }

    // Reads the next pieces of the file for the worker, one at a time, while it
    // has fewer than most not yet taken. A piece that cannot be read is left
    // to the worker, which then reads it itself and reports the failure.
    async readAhead(worker, file, most) {
      if (this.reading || !canDetach) return;
      this.reading = true;
      try {
        while (worker === this.worker && this.readAt < file.size &&
               this.readAt < this.consumed + most * READ_PIECE) {
          const at = this.readAt;
          const bytes = new Uint8Array(
              await file.slice(at, Math.min(file.size, at + READ_PIECE)).arrayBuffer());
          this.readAt = at + READ_PIECE;
          if (worker !== this.worker) break;
          worker.postMessage({type: "piece", at: at, bytes: bytes}, [bytes.buffer]);
        }
      } catch (error) {
        this.readAt = Infinity;
      } finally {
        this.reading = false;
      }
    }

    message(worker, data) {
      if (worker !== this.worker) return;
      if (data.type === "progress") {
        this.progress.value = data.done;
        this.consumed = data.done;
        if (this.readAt < Infinity) this.readAhead(worker, this.file, READ_AHEAD);
      } else if (data.type === "output") {
        this.parts.push(data.blob);
      } else if (data.type === "error") {
        this.errors.push(data.chunk);
      } else if (data.type === "done") {
        this.finish(worker, data.status);
      }
    }

    // coolcalc's status: 0 done; 1 the file could not be read; 2 bad input,
    // whose message names its line and column. The rows before it are kept.
    finish(worker, status) {
      if (worker !== this.worker) return;
      this.stopWorker();
      this.cancelButton.disabled = true;
      const message = new TextDecoder().decode(new Uint8Array(
          this.errors.reduce((all, chunk) => all.concat(Array.from(chunk)), []))).trim();
      if (status === 0) {
        this.progress.value = this.progress.max;
        this.setStatus("Готово: результаты можно сохранить.", false);
      } else if (message !== "") {
        this.setStatus(message + (this.parts.length > 0 ? "\nСтроки до этого места сохранены." : ""), true);
      } else {
        this.setStatus("Список не удалось обработать.", true);
      }
      this.saveButton.disabled = this.parts.length === 0 && status !== 0;
    }

    cancel() {
      if (!this.worker) return;
      this.stopWorker();
      this.parts = [];
      this.cancelButton.disabled = true;
      this.saveButton.disabled = true;
      this.progress.value = 0;
      this.setStatus("Отменено.", false);
    }

    stopWorker() {
      if (this.worker) this.worker.terminate();
      this.worker = null;
    }

    // input.csv gives input.results.csv.
    fileName() {
      const stem = this.name.replace(/\.[^.]*$/, "") || "objects";
      return stem + ".results.csv";
    }

    save() {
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

  CoolingPage.Batch = Batch;
})();
