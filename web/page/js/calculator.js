// One calculator window: its controls, the three handlers of the desktop window
// (first activation, "Расчет", a change of the spin's text) and the spin
// control's rules. Every text it shows is an answer of the core.
"use strict";
(function () {
  const REPEAT_FIRST_MS = 400;
  const REPEAT_MS = 100;

  // Puts text into an element: into its one text node where it has one (the
  // browser then lays out that text again and restyles nothing), otherwise as
  // its whole content; nothing when it is there already.
  function setText(element, text) {
    const node = element.firstChild;
    if (node !== null && node === element.lastChild && node.nodeType === Node.TEXT_NODE) {
      if (node.data !== text) node.data = text;
    } else if (element.textContent !== text) {
      element.textContent = text;
    }
  }

  function setValue(input, text) {
    if (input.value !== text) input.value = text;
  }

  class Calculator {
    // section: the data-form element; page: the page (fault box, link, separator).
    constructor(section, core, page) {
      this.section = section;
      this.core = core;
      this.page = page;
      this.index = Number(section.dataset.index);
      this.circuit = section.dataset.circuit;
      this.activated = false;
      this.listeners = [];

      section.appendChild(document.getElementById("calculator-template").content.cloneNode(true));
      const control = (name) => section.querySelector('[data-control="' + name + '"]');
      this.caption = section.dataset.windowCaption;
      section.querySelector("[data-caption]").textContent = this.caption;
      this.button = control("Button1");
      this.power = control("LabeledEdit1");
      this.drop = control("LabeledEdit2");
      this.actual = control("LabeledEdit3");
      this.grid = control("StringGrid1");
      this.label = control("Label3");
      this.spin = control("SpinEdit3");
      this.linkAnchor = control("Link");
      this.title = core.title(this.index);

      // Each edit is named by its caption label.
      for (const edit of [this.power, this.drop, this.actual]) {
        edit.id = this.circuit + "-" + edit.dataset.control;
        section.querySelector('[data-label-for="' + edit.dataset.control + '"]').htmlFor = edit.id;
      }
      this.spin.id = this.circuit + "-SpinEdit3";

      this.wireButton();
      this.wireSpin();
      this.wireGrid();
      for (const edit of [this.power, this.drop]) {
        edit.addEventListener("input", () => this.changed());
      }
    }

    onChange(listener) { this.listeners.push(listener); }
    changed(outcome) { for (const listener of this.listeners) listener(this, outcome); }

    // The value cells of the grid, rows 1 to 6 (the table's second column).
    cell(row) { return this.grid.rows[row].cells[1]; }

    // What the core published, in its order: the group caption, the actual
    // power, rows 1 to 5; then the fault, if one stopped it.
    apply(outcome) {
      const shown = outcome.shown;
      if (shown.length > 0) setText(this.label, shown[0]);
      if (shown.length > 1) setValue(this.actual, shown[1]);
      for (let i = 2; i < shown.length; i++) setText(this.cell(i - 1), shown[i]);
      this.spin.setAttribute("aria-valuenow", String(outcome.group));
      this.spin.setAttribute("aria-valuetext", shown.length > 0 ? shown[0] : this.label.textContent);
      this.changed(outcome);
      if (outcome.fault !== null) this.page.showFault(this.title, outcome.fault, outcome.pieces);
      return outcome.fault === null;
    }

    // The window's first activation: defaults and the first calculation.
    activate() {
      if (this.activated) return;
      this.activated = true;
      const outcome = this.core.activate(this.index, this.spin.value);
      if (outcome.edits) {
        this.power.value = outcome.edits[0];
        this.drop.value = outcome.edits[1];
      }
      this.apply(outcome);
    }

    // "Расчет": reads both edits, then recalculates.
    calculate() {
      return this.apply(this.core.calculate(this.index, this.power.value, this.drop.value,
                                            this.spin.value));
    }

    // The spin's text changed (OnChange): recalculates for the group it shows.
    spinChanged() { return this.apply(this.core.recalculate(this.index, this.spin.value)); }

    // Puts a new text into the spin when it differs; a change recalculates.
    setSpinText(text) {
      if (text === this.spin.value) return true;
      this.spin.value = text;
      return this.spinChanged();
    }

    step(delta) {
      const text = this.spinText(delta);
      return text !== null && this.setSpinText(text);
    }

    // The spin's text after an action of the spin control (core_spin); null
    // when the core failed, which goes to the error box.
    spinText(action) {
      const answer = this.core.spin(this.spin.value, action);
      if (!answer.fault) return answer.text;
      this.page.showFault(this.title, answer.fault);
      return null;
    }

    // Restores typed inputs (from a link), then reads them as "Расчет" does.
    restore(inputs) {
      if (inputs.power !== undefined) this.power.value = inputs.power;
      if (inputs.drop !== undefined) this.drop.value = inputs.drop;
      if (inputs.group !== undefined) this.spin.value = inputs.group;
      this.calculate();
    }

    inputs() {
      return {circuit: this.circuit, power: this.power.value, drop: this.drop.value,
              group: this.spin.value};
    }

    wireButton() {
      this.button.addEventListener("click", () => this.calculate());
      for (const edit of [this.power, this.drop]) {
        edit.addEventListener("keydown", (event) => {
          if (event.key === "Enter" && !event.isComposing) {
            event.preventDefault();
            this.calculate();
          }
        });
      }
    }

    // Digits, "+", "-", the decimal separator and editing keys; anything else,
    // Enter included, is refused. Up and Down step; leaving the control with a
    // value outside 1..6 rewrites it to the nearest bound.
    wireSpin() {
      const spin = this.spin;
      spin.addEventListener("keydown", (event) => {
        if (event.key === "ArrowUp" || event.key === "ArrowDown") {
          event.preventDefault();
          this.step(event.key === "ArrowUp" ? 1 : -1);
        } else if (event.key === "Enter") {
          event.preventDefault();
        }
      });
      spin.addEventListener("beforeinput", (event) => {
        if (event.inputType !== "insertText" || event.data === null) return;
        const separator = this.page.separator;
        for (const c of event.data) {
          if (!(c >= "0" && c <= "9") && c !== "+" && c !== "-" && c !== separator) {
            event.preventDefault();
            return;
          }
        }
      });
      spin.addEventListener("input", () => this.spinChanged());
      spin.addEventListener("focusout", () => {
        // A fault box or another window taking the focus is no leaving.
        if (this.page.faultOpen() || !document.hasFocus()) return;
        const text = this.spinText(2);
        if (text !== null) this.setSpinText(text);
      });

      // The arrows: a press steps once, holding it repeats after 400 ms, then
      // every 100 ms; a fault stops the repetition.
      let timer = 0;
      let pressed = null;
      const stop = () => {
        clearTimeout(timer);
        timer = 0;
        if (pressed) pressed.classList.remove("pressed");
        pressed = null;
      };
      const repeat = (delta, wait) => {
        timer = setTimeout(() => {
          if (!pressed || this.page.faultOpen()) return stop();
          if (!this.step(delta)) return stop();
          repeat(delta, REPEAT_MS);
        }, wait);
      };
      for (const arrow of this.section.querySelectorAll(".spin-buttons [data-step]")) {
        arrow.addEventListener("pointerdown", (event) => {
          if (event.button !== 0) return;
          event.preventDefault();
          spin.focus();
          stop();
          pressed = arrow;
          arrow.classList.add("pressed");
          arrow.setPointerCapture(event.pointerId);
          const delta = Number(arrow.dataset.step);
          if (this.step(delta)) repeat(delta, REPEAT_FIRST_MS);
          else stop();
        });
        arrow.addEventListener("pointerup", stop);
        arrow.addEventListener("pointercancel", stop);
        arrow.addEventListener("lostpointercapture", stop);
      }
    }

    // The value cells can be edited (nothing reads them back; the next
    // calculation overwrites rows 1 to 5). One tab stop: the current cell, which
    // starts at row 1; Up and Down move it.
    wireGrid() {
      let current = 1;
      for (let row = 1; row < this.grid.rows.length; row++) {
        const cell = this.cell(row);
        cell.contentEditable = "plaintext-only";
        cell.tabIndex = row === current ? 0 : -1;
        cell.setAttribute("role", "textbox");
        const header = this.grid.rows[row].cells[0];
        cell.setAttribute("aria-label", header.textContent || "Пустая строка");
        cell.addEventListener("keydown", (event) => {
          if (event.key === "Enter") event.preventDefault();
          if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
          event.preventDefault();
          const next = row + (event.key === "ArrowUp" ? -1 : 1);
          if (next < 1 || next >= this.grid.rows.length) return;
          cell.tabIndex = -1;
          current = next;
          this.cell(next).tabIndex = 0;
          this.cell(next).focus();
        });
        cell.addEventListener("focus", () => {
          if (current !== row) this.cell(current).tabIndex = -1;
          current = row;
          cell.tabIndex = 0;
        });
      }
    }
  }

  CoolingPage.Calculator = Calculator;
  CoolingPage.setText = setText;
})();
