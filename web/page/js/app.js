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
  // a million digits) is shown as the desktop shows it: in rows of a fixed width
  // (style.css: --row characters of a fixed-pitch face, ROW_EM high), in a box
  // that scrolls. Beyond WHOLE_MESSAGE characters only the rows in sight are in
  // the page, with a few more (opening) or a screen's worth (scrolled) above and
  // below: a spacer as high as all the rows, and those rows placed in it as one
  // text, written again as the box scrolls past them. Showing the box then costs
  // the same for a thousand characters and for a million (the whole text laid
  // out took 0.3 s; in pieces laid out only while in sight, 15 to 80 ms of
  // style at every opening). A copy of a selection in the box is the message's
  // own text, from its first character where the selection starts before it
  // (Ctrl+A) to its last where it ends after it, whatever rows are in the page;
  // the box's description for screen readers is its first LONG_MESSAGE
  // characters and "…", the rows themselves are read in the box, which the
  // keyboard scrolls.
  const LONG_MESSAGE = 400;
  const ROW_EM = 1.25;
  // A message of up to WHOLE_MESSAGE characters has all its rows in the page.
  const WHOLE_MESSAGE = 16384;
  const OPENING_MARGIN = 4;

  class LongMessage {
    // element: the box's text; box: the dialog, whose description it keeps.
    constructor(element, box) {
      this.element = element;
      this.box = box;
      this.described = box.getAttribute("aria-describedby");
      this.summary = document.getElementById("error-summary");
      this.text = null;   // the message (a string or a CoolingPage.LongText), while shown
      this.row = 0;       // characters a row, and the height of one in pixels
      this.rowHeight = 0;
      this.measured = false;
      this.scrolled = false;  // the box's text scrolled from its top since it was last shown
      this.first = 0;     // the rows [first, last) in the page
      this.last = 0;
      this.held = {};     // ends of a selection put back at the edge of those rows: {anchor, focus}
      this.rows = document.createElement("span");
      this.rows.className = "rows";
      this.shown = this.rows.appendChild(document.createElement("span"));
      this.shown.className = "shown";
      this.node = this.shown.appendChild(document.createTextNode(""));
      element.addEventListener("scroll", () => {
        this.scrolled = element.scrollTop > 0;
        this.follow();
      });
      window.addEventListener("resize", () => {
        this.measured = false;
        if (this.text !== null) this.measure();
      });
      document.addEventListener("copy", (event) => this.copy(event));
    }

    show(text) {
      this.text = text;
      this.held = {};
      this.element.classList.add("long");
      this.element.tabIndex = 0;
      this.element.replaceChildren(this.rows);
      CoolingPage.setText(this.summary, text.slice(0, LONG_MESSAGE) + "…");
      this.box.setAttribute("aria-describedby", this.summary.id);
      this.first = this.last = 0;
      this.node.data = "";
      // Nothing here makes the browser lay out the page before the box opens
      // (it does once, then): the text from its top.
      if (this.scrolled) this.element.scrollTop = 0;
      this.scrolled = false;
      this.measure(true);
    }

    // The box closed, or a message of the usual length in it: the box as it
    // was, and the text given back (js/core.js).
    clear() {
      if (this.text === null) return;
      if (this.text.release) this.text.release();
      this.text = null;
      this.node.data = "";
      this.element.classList.remove("long");
      this.element.removeAttribute("tabindex");
      this.box.setAttribute("aria-describedby", this.described);
      CoolingPage.setText(this.summary, "");
    }

    // The row's length (narrow screens have shorter ones) and height, read
    // again after a change of the window's size; the spacer's height, then the
    // rows in sight (fromTop: those that fit in the box's highest, from the top).
    measure(fromTop) {
      if (!this.measured) {
        const style = getComputedStyle(this.element);
        const row = Number(style.getPropertyValue("--row")) || 64;
        this.rowHeight = parseFloat(style.fontSize) * ROW_EM || 15;
        this.measured = true;
        if (row !== this.row) {
          this.row = row;
          this.first = this.last = 0;  // written again at the new length
        }
      }
      this.rows.style.setProperty("--rows", String(Math.ceil(this.text.length / this.row)));
      this.follow(fromTop);
    }

    // The rows in sight, with as many again above and below, are in the page;
    // where some are not, those around them are written.
    follow(fromTop) {
      if (this.text === null) return;
      const top = fromTop ? 0 : this.element.scrollTop;
      const height = fromTop ? innerHeight * 0.5 : this.element.clientHeight;
      const from = Math.floor(top / this.rowHeight);
      const to = Math.ceil((top + height) / this.rowHeight);
      if (from >= this.first && to <= this.last && this.last > this.first) return;
      const rows = Math.ceil(this.text.length / this.row);
      if (this.text.length <= WHOLE_MESSAGE) return this.write(0, rows);
      // Opening, a few rows more than fit (each row laid out costs); scrolling,
      // a screen's worth either way.
      const margin = fromTop ? OPENING_MARGIN : Math.max(1, to - from);
      this.write(Math.max(0, from - margin), Math.min(rows, to + margin));
    }

    write(first, last) {
      const selection = getSelection();
      const anchor = this.offsetOf(selection.anchorNode, selection.anchorOffset, "anchor");
      const focus = this.offsetOf(selection.focusNode, selection.focusOffset, "focus");
      this.first = first;
      this.last = last;
      this.node.data = this.text.slice(first * this.row, last * this.row);
      this.shown.style.setProperty("--first", String(first));
      // A selection with an end in the rows keeps it: within the rows written,
      // there; beyond them, at their edge, the end itself held for a copy.
      if (anchor === null && focus === null) return;
      this.held = {};
      const point = (at, which) => {
        if (at === null) return which === "anchor" ? [selection.anchorNode, selection.anchorOffset]
                                                   : [selection.focusNode, selection.focusOffset];
        const start = first * this.row;
        const offset = Math.min(Math.max(at - start, 0), this.node.length);
        if (start + offset !== at) this.held[which] = {at: at, offset: offset, start: start};
        return [this.node, offset];
      };
      const [anchorNode, anchorOffset] = point(anchor, "anchor");
      const [focusNode, focusOffset] = point(focus, "focus");
      selection.setBaseAndExtent(anchorNode, anchorOffset, focusNode, focusOffset);
    }

    // The message's offset of a point of a selection in the rows written
    // (an end held at their edge: the end it stands for), else null.
    offsetOf(node, offset, which) {
      if (this.text === null || node !== this.node) return null;
      const held = this.held[which];
      const start = this.first * this.row;
      if (held && held.offset === offset && held.start === start) return held.at;
      return start + offset;
    }

    // A copy of a selection reaching into the message: its part of the
    // message from the message itself, with the box's own text selected before
    // and after it (the title, OK) on lines of their own.
    copy(event) {
      if (this.text === null || !this.box.open) return;
      const selection = getSelection();
      if (selection.rangeCount === 0 || selection.isCollapsed) return;
      const range = selection.getRangeAt(0);
      if (!range.intersectsNode(this.element)) return;
      const written = document.createRange();
      written.selectNodeContents(this.node);
      // An end outside the rows written: the message's start where it is
      // before them, its end where after.
      const at = (node, offset, which) => {
        const own = this.offsetOf(node, offset, which);
        if (own !== null) return own;
        return written.comparePoint(node, offset) < 0 ? 0 : this.text.length;
      };
      const ends = [at(selection.anchorNode, selection.anchorOffset, "anchor"),
                    at(selection.focusNode, selection.focusOffset, "focus")];
      const text = (fromNode, fromOffset, toNode, toOffset) => {
        const part = document.createRange();
        part.setStart(fromNode, fromOffset);
        part.setEnd(toNode, toOffset);
        return part.toString().trim().replace(/\s*\n\s*/g, "\n");
      };
      const inBox = (node) => this.box.contains(node);
      const before = this.element.contains(range.startContainer) ? ""
          : inBox(range.startContainer) ? text(range.startContainer, range.startOffset, this.element, 0)
                                        : text(this.box, 0, this.element, 0);
      const end = this.element.childNodes.length;
      const after = this.element.contains(range.endContainer) ? ""
          : inBox(range.endContainer) ? text(this.element, end, range.endContainer, range.endOffset)
                                      : text(this.element, end, this.box, this.box.childNodes.length);
      const parts = [before, this.text.slice(Math.min(...ends), Math.max(...ends)), after];
      event.clipboardData.setData("text/plain", parts.filter((part) => part !== "").join("\n"));
      event.preventDefault();
    }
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

  // A link longer than LONG_LINK characters (a pasted number of thousands of
  // digits) is the anchor's only while the pointer or the focus is on it, and
  // at its press, click or menu (wireLink); else its href is the calculator's
  // link with the circuit alone. The browser reads an anchor's address again
  // at every restyle of the page, and the error box's opening restyles it
  // all: with a link of a million characters, 10 ms at every opening.
  const LONG_LINK = 4096;

  class Page {
    constructor(core) {
      this.core = core;
      this.faults = [];
      this.box = document.querySelector('[data-control="ErrorBox"]');
      this.boxTitle = this.box.querySelector(".error-title");
      this.boxText = this.box.querySelector(".error-text");
      this.boxOk = this.box.querySelector('[data-control="ErrorBoxOk"]');
      // The box opens with the focus on OK (a long message's rows, which the
      // keyboard scrolls, come before it): focused by the opening itself, not
      // moved there after, which restyled the box once more.
      this.boxOk.autofocus = true;
      this.longMessage = new LongMessage(this.boxText, this.box);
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
        this.wireLink(calculator);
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
        calculator.linkShown = link;
        this.showLink(calculator);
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

    // The anchor's href: the calculator's link; a long one only while the
    // pointer or the focus is on the anchor, else the stand-in (LONG_LINK).
    showLink(calculator) {
      const anchor = calculator.linkAnchor, link = calculator.linkShown;
      const href = link.length <= LONG_LINK || anchor.matches(":hover, :focus") ? link
          : "#" + param("circuit", calculator.circuit);
      if (anchor.getAttribute("href") !== href) anchor.href = href;
    }

    // A long link is given to the anchor before anything can follow, copy or
    // drag it: the pointer or the focus on it, a press, a click, its menu.
    wireLink(calculator) {
      const anchor = calculator.linkAnchor;
      const whole = () => {
        if (anchor.getAttribute("href") !== calculator.linkShown) anchor.href = calculator.linkShown;
      };
      for (const type of ["pointerenter", "focus", "pointerdown", "click", "auxclick", "contextmenu", "dragstart"]) {
        anchor.addEventListener(type, whole);
      }
      anchor.addEventListener("pointerleave", () => this.showLink(calculator));
      anchor.addEventListener("blur", () => this.showLink(calculator));
    }

    // "Копировать ссылку": the calculator's link as a whole address; the
    // status beside it says so until the next change.
    wireCopyLink(calculator) {
      const button = calculator.section.querySelector('[data-control="CopyLink"]');
      button.addEventListener("click", async () => {
        const address = new URL(calculator.linkShown, location.href).href;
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
    // OK) and a long message's rows, and Enter closes it even where a click on
    // its text took the focus.
    keepFocusInBox(event) {
      if (!this.box.open || event.ctrlKey || event.altKey || event.metaKey) return;
      // On a button of the box, Enter presses it; anywhere else, it closes the box.
      const onButton = document.activeElement.localName === "button" &&
                       this.box.contains(document.activeElement);
      if (event.key === "Tab") {
        event.preventDefault();
        const buttons = Array.from(this.box.querySelectorAll('button:not(:disabled), [tabindex="0"]'));
        const at = buttons.indexOf(document.activeElement);
        const step = event.shiftKey ? -1 : 1;
        const next = at < 0 ? 0 : (at + step + buttons.length) % buttons.length;
        buttons[next].focus();
      } else if (event.key === "Enter" && !onButton) {
        event.preventDefault();
        this.box.close();
      }
    }

    // The error box: the program's title and the fault's text (a string, or
    // the core's CoolingPage.LongText); Enter or Esc (or OK) closes it and the
    // focus goes back where it was.
    showFault(title, text) {
      this.faults.push({title: title, text: text});
      if (!this.box.open) this.nextFault();
    }

    nextFault() {
      const fault = this.faults.shift();
      if (!fault) return;
      this.returnFocus = document.activeElement;
      CoolingPage.setText(this.boxTitle, fault.title);  // the same title again changes nothing
      if (fault.text.length > LONG_MESSAGE) {
        this.longMessage.show(fault.text);
      } else {
        this.longMessage.clear();
        CoolingPage.setText(this.boxText, fault.text);
      }
      this.box.showModal();
      this.boxOk.focus();
    }

    faultClosed() {
      this.longMessage.clear();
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
