#!/usr/bin/python3
"""Walks a running calculator's AT-SPI tree as a screen reader sees it:
    accessibility_walk.py PROGRAM WINDOW_TITLE
Checks the role, name and value or text of every control of the window, the
spin button's range and label, the result grid's descriptions, cells and
actions, and that a value set through the spin button's value interface
recalculates; then closes the window with its Close button's "Press" action.
Prints what it checked; exits 1 with the differences otherwise."""
import sys
import time

import pyatspi

PROGRAM, TITLE = sys.argv[1], sys.argv[2]
POWER = "Мощность объекта  КВТ номинал"
DROP = "Перепад температуры на дизеле С"
ACTUAL = "Мощность объекта  КВТфакт"
CAPTIONS = ["Поток воды через двигатель", "Время двигателя", "Коэффициент kl=",
            "Коэффициент kn=", "Коэффициент kx="]
# Group 1 with the defaults, rows 1 to 5.
ROWS = {
    "brinapp": ["12.5", "335.2", "0.00583090379008746", "9.77259475218659", "1.7667638483965"],
    "tarlapp": ["2.5", "838", "0.00583090379008746", "24.4314868804665", "1.7667638483965"],
}
# The window's children in order: role, name, text (None: not a text).
CONTROLS = {
    "calculator": [
        ("push button", "Close", None),
        ("push button", "Расчет", None),
        ("text", POWER, "1000"),
        ("label", POWER, None),
        ("text", DROP, "10"),
        ("label", DROP, None),
        ("table", "Результаты расчета", None),
        ("label", "50 % Группа № 1", None),
        ("spin button", "Группа", None),
        ("text", ACTUAL, "500"),
        ("label", ACTUAL, None),
    ],
    "quelapp": [
        ("push button", "Close", None),
        ("push button", "Расчет", None),
        ("text", "Мощность объекта  КВТ", ""),
        ("label", "Мощность объекта  КВТ", None),
        ("text", DROP, ""),
        ("label", DROP, None),
    ],
}

failures = []


def check(what, got, wanted):
    if got != wanted:
        failures.append("%s: %r, wanted %r" % (what, got, wanted))


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def targets(node, relation):
    found = []
    for rel in node.getRelationSet():
        if rel.getRelationType() == relation:
            found += [rel.getTarget(i) for i in range(rel.getNTargets())]
    return found


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def wait_for(condition, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    return None


def find_window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != PROGRAM:
            continue
        for window in app:
            if window is not None and window.name == TITLE and window.childCount > 0:
                return window
    return None


window = wait_for(find_window)
if window is None:
    print("FAIL: no window '%s' of %s in the AT-SPI tree" % (TITLE, PROGRAM), file=sys.stderr)
    sys.exit(1)
check("the window's role", window.getRoleName(), "frame")

expected = CONTROLS["quelapp" if PROGRAM == "quelapp" else "calculator"]
children = [child for child in window if child is not None]
check("the window's controls",
      [(c.getRoleName(), c.name) for c in children], [(r, n) for r, n, _ in expected])
by_name = {}
for child, (role, name, text) in zip(children, expected):
    by_name[(role, name)] = child
    if text is not None:
        check("text of %s '%s'" % (role, name), text_of(child), text)
    if role == "text" and name != "Группа":
        labels = [t.name for t in targets(child, pyatspi.RELATION_LABELLED_BY)]
        check("label of '%s'" % name, labels, [name])

if PROGRAM != "quelapp":
    spin = by_name.get(("spin button", "Группа"))
    group_label = by_name.get(("label", "50 % Группа № 1"))
    table = by_name.get(("table", "Результаты расчета"))
    actual = by_name.get(("text", ACTUAL))
    if spin is not None:
        value = spin.queryValue()
        check("the spin button's value and range",
              (value.currentValue, value.minimumValue, value.maximumValue), (1.0, 1.0, 6.0))
        check("the spin button's label", [t.name for t in targets(spin, pyatspi.RELATION_LABELLED_BY)],
              ["50 % Группа № 1"])
        check("the spin button's text field", [(c.getRoleName(), c.name, text_of(c)) for c in spin],
              [("text", "Группа", "1")])
    if group_label is not None:
        check("what Label3 labels", [t.name for t in targets(group_label, pyatspi.RELATION_LABEL_FOR)],
              ["Группа"])
    if table is not None:
        grid = table.queryTable()
        check("the grid's size", (grid.nRows, grid.nColumns), (7, 2))
        check("the grid's column descriptions",
              [grid.getColumnDescription(c) for c in range(grid.nColumns)], ["Величина", "Значение"])
        check("the grid's row descriptions", [grid.getRowDescription(r) for r in range(grid.nRows)],
              [""] + CAPTIONS + [""])
        cells = []
        for row in range(grid.nRows):
            for column in range(grid.nColumns):
                cell = grid.getAccessibleAt(row, column)
                cells.append((cell.getRoleName(), cell.name, cell.description, action_names(cell)))
        wanted = [("table row header", "", "", []), ("table column header", "", "", [])]
        for caption, text in zip(CAPTIONS, ROWS[PROGRAM]):
            wanted += [("table row header", caption, "", []), ("table cell", text, caption, ["Toggle"])]
        wanted += [("table row header", "", "", []), ("table cell", "", "", ["Toggle"])]
        check("the grid's cells (role, name, description, actions)", cells, wanted)
        check("the grid's children", table.childCount, 14)

    # A screen reader sets the group: the window recalculates for group 6.
    if spin is not None and group_label is not None and actual is not None and not failures:
        spin.queryValue().currentValue = 6.0
        shown = wait_for(lambda: group_label.name == "40 % Группа № 6" and text_of(actual) == "400")
        check("after the value 6 was set, Label3 and LabeledEdit3",
              (group_label.name, text_of(actual)), ("40 % Группа № 6", "400"))
        check("the spin button's value after it was set", spin.queryValue().currentValue, 6.0)

# Closing as a screen reader user does: the Close button's "Press" action.
close = by_name.get(("push button", "Close"))
if close is not None and not failures:
    action = close.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" in names:
        action.doAction(names.index("Press"))
    else:
        failures.append("the Close button offers %r, no 'Press'" % names)

if failures:
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    sys.exit(1)
print("%s: %d controls with their roles, names and values as expected" % (PROGRAM, len(children)))
