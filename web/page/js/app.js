// The page: loads the core, makes the two calculators, opens the one the link
// names (index.html#circuit=water or #circuit=second, with power, drop and group
// restoring the inputs), keeps the link up to date (and copies it), follows the
// browser's language for the decimal separator, shows faults in the error box,
// heads the printed page with the inputs and the date, and, served over
// http(s), keeps itself for use offline (sw.js).
"use strict";
(function () {
  const CIRCUITS = ["water", "second"];
  const ADDRESS_MS = 100;
  // A message longer than the desktop's box gives its label (a pasted number of
  // thousands of digits) is shown as the desktop shows it: in rows of a fixed
  // width (style.css), here in pieces of MESSAGE_PIECE characters that the
  // browser lays out only while they are in sight, PIECES_A_GROUP of them in a
  // group that it styles only while in sight. One text of a million characters
  // took it 0.3 s to shape and lay out at every opening of the box; 326 pieces
  // without groups, 10 ms to style. 3072 characters are 48 rows of 64, 64 of 48,
  // 96 of 32, 128 of 24 or 192 of 16.
  const LONG_MESSAGE = 400;
  const MESSAGE_PIECE = CoolingPage.TEXT_PIECE;
  const PIECES_A_GROUP = 16;

  // The message in pieces of MESSAGE_PIECE characters: those the core's answer
  // came in (js/core.js) where each is that long, else cut from the text.
  function piecesOf(text, given) {
    const whole = (piece, i) => i === given.length - 1 || piece.length === MESSAGE_PIECE;
    if (given && given.every(whole)) return given;
    const pieces = [];
    for (let at = 0; at < text.length;) {
      let end = Math.min(at + MESSAGE_PIECE, text.length);
      if ((text.charCodeAt(end) & 0xfc00) === 0xdc00) end++;  // a surrogate pair stays whole
      pieces.push(text.slice(at, end));
      at = end;
    }
    return pieces;
  }

  // The message into the box's text: whole, as one text, or as groups of pieces
  // (inline blocks: a selection over several is copied without breaks added).
  function showMessage(element, text, given) {
    if (text.length <= LONG_MESSAGE) {
      element.classList.remove("long");
      CoolingPage.setText(element, text);
      return;
    }
    const groups = document.createDocumentFragment();
    let group = null;
    for (const [i, part] of piecesOf(text, given).entries()) {
      if (i % PIECES_A_GROUP === 0) group = groups.appendChild(document.createElement("span"));
      group.appendChild(document.createElement("span")).textContent = part;
    }
    element.classList.add("long");
    element.replaceChildren(groups);
  }

  // The decimal separator of the browser's language, as the desktop takes its
  // locale's; "." where the language has none.
  function languageSeparator() {
    try {
      const parts = new Intl.NumberFormat(navigator.languages || navigator.language)
          .formatToParts(1.5);
      const decimal = parts.find((part) => part.type === "decimal");
      return decimal ? decimal.value : ".";
    } catch (error) {
      return ".";
    }
  }

  function parseHash() {
    const params = new URLSearchParams(location.hash.replace(/^#/, ""));
    const inputs = {};
    for (const key of ["power", "drop", "group"]) {
      if (params.has(key)) inputs[key] = params.get(key);
    }
    const circuit = params.get("circuit");
    return {circuit: CIRCUITS.includes(circuit) ? circuit : null, inputs: inputs};
  }

  // One parameter of the link as URLSearchParams writes it ("name=value",
  // form-encoded), kept for the value each name last had: a change of the spin
  // encodes only the group again.
  const encoded = new Map();
  function param(name, value) {
    const held = encoded.get(name);
    if (held !== undefined && held.value === value) return held.text;
    const params = new URLSearchParams();
    params.set(name, value);
    const text = params.toString();
    encoded.set(name, {value: value, text: text});
    return text;
  }

  // The link last made, with its parameters: where none changed (a calculation
  // of the inputs as they were) it is the same text again, not a new copy to
  // compare (with a million characters typed, each copy took milliseconds).
  let lastLink = {parts: [], text: ""};
  function linkOf(inputs) {
    const parts = [param("circuit", inputs.circuit), param("power", inputs.power),
                   param("drop", inputs.drop), param("group", inputs.group)];
    if (parts.every((part, i) => part === lastLink.parts[i])) return lastLink.text;
    lastLink = {parts: parts, text: "#" + parts.join("&")};
    return lastLink.text;
  }

  class Page {
    constructor(core) {
      this.core = core;
      this.faults = [];
      this.box = document.querySelector('[data-control="ErrorBox"]');
      this.boxTitle = this.box.querySelector(".error-title");
      this.boxText = this.box.querySelector(".error-text");
      this.boxOk = this.box.querySelector('[data-control="ErrorBoxOk"]');
      this.boxOk.addEventListener("click", () => this.box.close());
      this.box.addEventListener("close", () => this.faultClosed());
      document.addEventListener("keydown", (event) => this.keepFocusInBox(event), true);
      this.followLanguage();

      this.calculators = Array.from(document.querySelectorAll("[data-form]"),
                                     (section) => new CoolingPage.Calculator(section, core, this));
      this.groups = this.calculators.map((calculator) => new CoolingPage.Groups(calculator));
      for (const calculator of this.calculators) {
        calculator.copyStatus = calculator.section.querySelector('[data-control="CopyLinkStatus"]');
        calculator.onChange((source) => this.keepLink(source));
        this.wireCopyLink(calculator);
      }
      this.tabs = Array.from(document.querySelectorAll('[role="tab"]'));
      this.wireTabs();
      this.batch = new CoolingPage.Batch(document.querySelector(".batch"), this);
      window.addEventListener("hashchange", () => this.followHash());
      const printing = window.matchMedia("print");
      window.addEventListener("beforeprint", () => this.writePrintHeader());
      printing.addEventListener("change", () => { if (printing.matches) this.writePrintHeader(); });
      window.addEventListener("languagechange", () => this.followLanguage(true));
      document.addEventListener("keydown", (event) => {
        if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "g") {
          event.preventDefault();
          this.groups[this.current.index].show(true);
        }
      });
      this.followHash();
      document.documentElement.dataset.ready = "true";
    }

    followLanguage(refresh) {
      this.separator = this.core.setSeparator(languageSeparator());
      if (refresh && this.groups) for (const groups of this.groups) groups.refresh();
    }

    calculatorOf(circuit) {
      return this.calculators.find((calculator) => calculator.circuit === circuit);
    }

    // Opens the calculator the link names (the water circuit by default) and
    // restores the inputs it gives.
    followHash() {
      const wanted = parseHash();
      if (wanted.circuit === null && this.current) return;
      const calculator = this.calculatorOf(wanted.circuit || "water");
      if (this.current && calculator === this.current && location.hash === this.link) return;
      this.link = null;  // the address is another now: it follows the calculator again
      this.open(calculator);
      if (Object.keys(wanted.inputs).length > 0) calculator.restore(wanted.inputs);
      else this.keepLink(calculator);
    }

    open(calculator) {
      this.current = calculator;
      for (const other of this.calculators) other.section.hidden = other !== calculator;
      for (const tab of this.tabs) {
        const selected = tab.getAttribute("aria-controls") === calculator.section.id;
        tab.setAttribute("aria-selected", String(selected));
        tab.tabIndex = selected ? 0 : -1;
      }
      document.title = calculator.caption.trim() || calculator.caption;
      calculator.activate();
    }

    // The link restores what the calculator holds, and so does the address for
    // the open one. A link as it was is neither compared with the anchor's again
    // nor given to the address again (which has it, or gets it within ADDRESS_MS).
    keepLink(calculator) {
      const link = linkOf(calculator.inputs());
      if (calculator.linkShown !== link) {
        const anchor = calculator.linkAnchor;
        if (anchor.getAttribute("href") !== link) anchor.href = link;
        calculator.linkShown = link;
      }
      if (calculator.copyStatus.firstChild) calculator.copyStatus.textContent = "";
      if (calculator !== this.current || link === this.link) return;
      this.link = link;
      this.addressFollows();
    }

    // The address is rewritten at most once in ADDRESS_MS, with the last link: the
    // browser stops following a page that rewrites its address more than 200
    // times in 10 s (a key held down on the spin would leave an old address
    // behind), and each rewrite took most of a change's time. An address the
    // user changed meanwhile is not overwritten: followHash reads it first.
    addressFollows() {
      if (this.addressTimer) return;
      const before = location.hash;
      this.addressTimer = setTimeout(() => {
        this.addressTimer = 0;
        if (location.hash !== before) return this.addressFollows();
        if (location.hash !== this.link) history.replaceState(null, "", this.link);
      }, ADDRESS_MS);
    }

    wireTabs() {
      this.tabs.forEach((tab, i) => {
        tab.addEventListener("click", (event) => {
          event.preventDefault();
          this.open(this.calculatorOf(CIRCUITS[i]));
          this.keepLink(this.current);
        });
        tab.addEventListener("keydown", (event) => {
          if (event.key !== "ArrowLeft" && event.key !== "ArrowRight") return;
          event.preventDefault();
          const next = this.tabs[(i + 1) % this.tabs.length];
          next.focus();
          next.click();
        });
      });
    }

    // "Копировать ссылку": the calculator's link as a whole address; the
    // status beside it says so until the next change.
    wireCopyLink(calculator) {
      const button = calculator.section.querySelector('[data-control="CopyLink"]');
      button.addEventListener("click", async () => {
        const address = calculator.linkAnchor.href;
        const copied = await CoolingPage.copyText(address);
        calculator.copyStatus.textContent = copied ? "Ссылка скопирована" : "Не скопировано: " + address;
      });
    }

    // The printed page's first line: the open calculator, its inputs as typed
    // and the date.
    writePrintHeader() {
      const calculator = this.current;
      if (!calculator) return;
      const caption = (name) =>
          calculator.section.querySelector('[data-label-for="' + name + '"]').textContent;
      const tab = this.tabs.find((t) => t.getAttribute("aria-controls") === calculator.section.id);
      const date = new Intl.DateTimeFormat("ru-RU", {day: "2-digit", month: "2-digit", year: "numeric"})
          .format(new Date());
      const text = [tab.textContent,
                    caption("LabeledEdit1") + ": " + calculator.power.value,
                    caption("LabeledEdit2") + ": " + calculator.drop.value,
                    calculator.spin.getAttribute("aria-label") + ": " + calculator.spin.value,
                    date].join(" · ");
      CoolingPage.setText(document.querySelector('[data-control="PrintHeader"]'), text);
    }

    // The error box is modal: Tab and Shift+Tab go round its buttons (its one
    // OK), and Enter closes it even where a click on its text took the focus.
    keepFocusInBox(event) {
      if (!this.box.open || event.ctrlKey || event.altKey || event.metaKey) return;
      // On a button of the box, Enter presses it; anywhere else, it closes the box.
      const onButton = document.activeElement.localName === "button" &&
                       this.box.contains(document.activeElement);
      if (event.key === "Tab") {
        event.preventDefault();
        const buttons = Array.from(this.box.querySelectorAll("button:not(:disabled)"));
        const at = buttons.indexOf(document.activeElement);
        const step = event.shiftKey ? -1 : 1;
        const next = at < 0 ? 0 : (at + step + buttons.length) % buttons.length;
        buttons[next].focus();
      } else if (event.key === "Enter" && !onButton) {
        event.preventDefault();
        this.box.close();
      }
    }

    // The error box: the program's title and the fault's text (with the pieces
    // the core's answer came in, if it did: js/core.js); Enter or Esc (or OK)
    // closes it and the focus goes back where it was.
    showFault(title, text, pieces) {
      this.faults.push({title: title, text: text, pieces: pieces && pieces.fault});
      if (!this.box.open) this.nextFault();
    }

    nextFault() {
      const fault = this.faults.shift();
      if (!fault) return;
      this.returnFocus = document.activeElement;
      this.boxTitle.textContent = fault.title;
      showMessage(this.boxText, fault.text, fault.pieces);
      this.box.showModal();
      this.boxOk.focus();
    }

    faultClosed() {
      const back = this.returnFocus;
      this.returnFocus = null;
      if (this.faults.length > 0) return this.nextFault();
      if (back && back.isConnected && back !== document.body) back.focus();
    }

    faultOpen() { return this.box.open; }
  }

  // Served over http(s), the page keeps itself for use offline: the service
  // worker (sw.js) holds its files. Opened as a file it has none.
  function keepOffline() {
    if (!("serviceWorker" in navigator) || !/^https?:$/.test(location.protocol)) return;
    const register = () => navigator.serviceWorker.register("sw.js").catch((error) => {
      console.warn("The page is not kept for use offline: " + error);
    });
    if (document.readyState === "complete") register();
    else window.addEventListener("load", register, {once: true});
  }

  CoolingPage.start = async function () {
    const core = await CoolingPage.loadCore();
    CoolingPage.page = new Page(core);
    keepOffline();
  };

  CoolingPage.start().catch(function (error) {
    const about = document.querySelector(".about");
    const note = document.createElement("p");
    note.className = "load-error";
    note.textContent = "Ядро расчета не загрузилось: " + error;
    about.prepend(note);
  });
})();
