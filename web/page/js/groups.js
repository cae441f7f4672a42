// "Все группы": the six groups as the window would show each with the inputs it
// last read, as a table and a chart of the flow and of kn (SVG), following every
// change while it is shown (and brought up to date when it is shown again);
// "Копировать всё" copies the table as tab-separated text. A change rewrites
// only the texts and attributes that differ: the table's rows and the chart's
// elements stay in place (making them anew took milliseconds a change).
"use strict";
(function () {
  const SVG = "http://www.w3.org/2000/svg";
  const WIDTH = 700, HEIGHT = 360, GAP = 10, LINE = 16, PAD = 5;

  // What the chart holds, one element a entry: [name, attributes, text].
  function svg(name, attributes, text) { return [name, attributes, text]; }

  const setText = CoolingPage.setText;

  // Makes parent's children the elements listed, in that order, reusing each
  // one in place that has the same name: the same document as made afresh.
  function reconcile(parent, wanted) {
    let node = parent.firstElementChild;
    for (const [name, attributes, text] of wanted) {
      let element = node;
      if (!element || element.localName !== name) {
        element = document.createElementNS(SVG, name);
        parent.insertBefore(element, node);
      } else {
        node = node.nextElementSibling;
        for (let i = element.attributes.length - 1; i >= 0; i--) {
          const attribute = element.attributes[i].name;
          if (!(attribute in attributes)) element.removeAttribute(attribute);
        }
      }
      for (const key in attributes) {
        const value = String(attributes[key]);
        if (element.getAttribute(key) !== value) element.setAttribute(key, value);
      }
      setText(element, text === undefined ? "" : text);
    }
    while (node) {
      const next = node.nextElementSibling;
      node.remove();
      node = next;
    }
  }

  // The text of column 0..5 as the table shows it: the published text, the
  // fault in the first cell not published, nothing after it.
  function cellText(group, column) {
    if (column < group.cells.length) return group.cells[column];
    if (column === group.cells.length && group.fault !== null) return group.fault;
    return "";
  }

  class Groups {
    constructor(calculator) {
      this.calculator = calculator;
      const part = calculator.section.querySelector('[data-part="groups"]');
      this.button = part.querySelector('[data-control="AllGroups"]');
      this.copy = part.querySelector('[data-control="CopyAll"]');
      this.panel = part.querySelector('[data-control="GroupsForm"]');
      this.table = part.querySelector('[data-control="GroupsTable"]');
      this.chart = part.querySelector('[data-control="GroupsChart"]');
      this.headings = Array.from(this.table.tHead.rows[0].cells, (cell) => cell.textContent);
      this.panel.id = calculator.circuit + "-groups";
      this.button.setAttribute("aria-controls", this.panel.id);
      const caption = part.querySelector("[data-groups-caption]");
      caption.textContent = "Все группы — " + calculator.caption;
      this.table.setAttribute("aria-label", "Все группы");
      this.chart.setAttribute("aria-label", this.headings[2] + ", " + this.headings[5]);

      this.button.addEventListener("click", () => this.show(this.panel.hidden));
      this.copy.addEventListener("click", () => this.copyAll());
      calculator.onChange((source, outcome) => this.refresh(false, outcome));
      // The printed page shows the groups, shown or not.
      const printing = window.matchMedia("print");
      const print = () => { if (this.panel.hidden) this.refresh(true); };
      window.addEventListener("beforeprint", print);
      printing.addEventListener("change", () => { if (printing.matches) print(); });
    }

    show(visible) {
      this.panel.hidden = !visible;
      this.copy.hidden = !visible;
      this.button.setAttribute("aria-expanded", String(visible));
      if (visible) this.refresh();
    }

    // The six groups for the inputs the calculator last read; nothing while
    // hidden (showing or printing brings it up to date), unless always. The
    // selected group is the one the calculation just made was for (outcome),
    // or else the one the spin's text stands for.
    refresh(always, outcome) {
      if (!this.calculator.activated || (this.panel.hidden && !always)) return;
      // The core answers the six groups only when they differ from those held;
      // a calculation's outcome tells their version, so a step of the spin,
      // which changes none of them, does not ask.
      const held = this.data ? this.data.version : -1;
      const answer = outcome && outcome.version === held
          ? {version: held}
          : this.calculator.core.allGroups(this.calculator.index, held);
      const body = this.table.tBodies[0];
      if (answer.groups) {
        this.data = answer;
        this.data.groups.forEach((group, row) => {
          let tr = body.rows[row];
          if (!tr) {
            tr = body.insertRow();
            const th = document.createElement("th");
            th.scope = "row";
            tr.appendChild(th);
            for (let column = 0; column < 6; column++) tr.insertCell();
          }
          setText(tr.cells[0], group.caption);
          for (let column = 0; column < 6; column++) {
            const td = tr.cells[column + 1];
            setText(td, cellText(group, column));
            const cellClass = column === group.cells.length && group.fault !== null ? "fault" : "";
            if (td.className !== cellClass) td.className = cellClass;
          }
        });
        while (body.rows.length > this.data.groups.length) body.deleteRow(-1);
        this.drawChart();
      }
      const selected = (outcome ? outcome.group
                                : this.calculator.core.spin(this.calculator.spin.value, 0).group) - 1;
      for (let row = 0; row < body.rows.length; row++) {
        const tr = body.rows[row];
        const rowClass = row === selected ? "selected" : "";
        if (tr.className === rowClass) continue;
        tr.className = rowClass;
        if (rowClass) tr.setAttribute("aria-current", "true");
        else tr.removeAttribute("aria-current");
      }
    }

    // Two panels, the flow and kn: a bar a group with its value text above it
    // (below it when negative); a group whose calculation stopped before the
    // value has a red cross on the base line.
    drawChart() {
      const wanted = [svg("title", {}, this.headings[2] + ", " + this.headings[5])];
      const half = (HEIGHT - GAP) / 2;
      this.panel_(wanted, 0, half, this.data.flow, 1, this.headings[2], "bar-flow");
      this.panel_(wanted, half + GAP, half, this.data.kn, 4, this.headings[5], "bar-kn");
      reconcile(this.chart, wanted);
    }

    panel_(chart, y, height, bars, column, title, barClass) {
      const groups = this.data.groups;
      chart.push(svg("text", {x: PAD, y: y + LINE - 3, "font-weight": "600"}, title));
      const negative = bars.shares.some((share) => share !== null && share < 0);
      const top = y + LINE + PAD + LINE;
      const bottom = y + height - LINE - PAD - (negative ? LINE : 8);
      const base = Math.round(top + (bottom - top) * bars.base);
      const slot = (WIDTH - 2 * PAD) / groups.length;
      const barWidth = Math.round(slot * 0.5);
      chart.push(svg("line", {class: "base", x1: PAD, y1: base, x2: WIDTH - PAD, y2: base}));
      groups.forEach((group, i) => {
        const centre = PAD + slot * (i + 0.5);
        chart.push(svg("text", {x: centre, y: y + height - 4, "text-anchor": "middle"},
                       group.mark));
        const share = bars.shares[i];
        if (share === null) {
          const arm = 6;
          chart.push(svg("path", {class: "gap",
            d: `M${centre - arm} ${base - arm}L${centre + arm} ${base + arm}` +
               `M${centre - arm} ${base + arm}L${centre + arm} ${base - arm}`}));
          return;
        }
        const h = Math.round((bottom - top) * Math.abs(share));
        const left = Math.round(centre - barWidth / 2);
        const barTop = share >= 0 ? base - h : base;
        chart.push(svg("rect", {class: barClass, x: left, y: barTop, width: barWidth,
                                height: h}));
        const textY = share >= 0 ? barTop - 4 : base + h + LINE - 3;
        chart.push(svg("text", {x: centre, y: textY, "text-anchor": "middle"}, cellText(group, column)));
      });
    }

    // The headings, then a line a group: its caption and its six cells.
    tsv() {
      const lines = [this.headings.join("\t")];
      for (const group of this.data.groups) {
        const cells = [group.caption];
        for (let column = 0; column < 6; column++) cells.push(cellText(group, column));
        lines.push(cells.join("\t"));
      }
      return lines.join("\n");
    }

    copyAll() { return copyText(this.tsv()); }
  }

  // Copies a text; true when it was copied. Without the asynchronous clipboard
  // (an older browser, no permission): a selected text area and the copy
  // command, the focus then back where it was.
  async function copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch (error) {
      const back = document.activeElement;
      const area = document.createElement("textarea");
      area.value = text;
      area.setAttribute("aria-hidden", "true");
      area.className = "copy-area";
      document.body.appendChild(area);
      area.select();
      let copied = false;
      try {
        copied = document.execCommand("copy");
      } catch (ignored) { /* no copy command either */ }
      area.remove();
      if (back && back.isConnected) back.focus();
      return copied;
    }
  }

  CoolingPage.Groups = Groups;
  CoolingPage.copyText = copyText;
  CoolingPage.cellText = cellText;
})();
