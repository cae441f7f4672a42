// The CSV batch: coolcalc's own run over a chosen (or dropped) file, in a worker
// so that the page stays responsive, with a progress bar and Cancel. The file is
// read a block at a time and the results come back a block at a time; they are
// kept as blobs, so the page's memory does not grow with the file. "Сохранить
// CSV" saves them: the very bytes coolcalc writes for the same file, with
// --circuit of the open calculator and --decimal-comma when it is ticked.
"use strict";
(function () {
  // Runs in the worker; its only way to the page is postMessage. The core works
  // the list STEP_ROWS rows at a time (coolcalc's own session), and the worker
  // goes back to its event loop between steps, so that its collector can run.
  // The file is read a mebibyte at a time and handed to the core in the pieces it
  // asks for; the results are gathered in one buffer and go to the page as a
  // blob a mebibyte at a time. The worker's memory must not grow with the file:
  // the file is read as text of one character a byte, which the collector keeps
  // up with (pieces read as bytes, even freed by detaching their buffers, piled
  // up outside its heap: 210 MiB over a 200 MB file), and the blobs are made
  // here from the one buffer (blobs the page made from buffers sent to it held
  // their bytes in the page for longer). Pieces the page read ahead and posted
  // here saved about a tenth of the time, but their texts, garbage in the page
  // once posted, added 30 MiB.
  function batchWorker() {
    const PIECE = 1 << 20;
    const STEP_ROWS = 20000;
    self.onmessage = function (event) {
      const job = event.data;
      const reader = new FileReaderSync();
      let position = 0;
      let ahead = "";  // read from the file (a character a byte), not yet handed to the core
      let aheadAt = 0;
      const out = new Uint8Array(PIECE);  // results not yet sent
      let outAt = 0;
      const send = function () {
        if (outAt === 0) return;
        self.postMessage({type: "output", blob: new Blob([out.subarray(0, outAt)])});
        outAt = 0;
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
            const end = Math.min(job.file.size, position + Math.max(size, PIECE));
            if (end <= position) return 0;
            try {
              ahead = reader.readAsBinaryString(job.file.slice(position, end));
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
          for (let i = 0; i < count; i++) heap[pointer + i] = ahead.charCodeAt(aheadAt + i);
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
      worker.postMessage({module: module, file: file, form: this.page.current.index,
                          decimalComma: this.comma.checked});
    }

    message(worker, data) {
      if (worker !== this.worker) return;
      if (data.type === "progress") {
        this.progress.value = data.done;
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
