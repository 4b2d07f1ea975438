#!/usr/bin/python3
"""Reads the program's window as a screen reader does, over AT-SPI.

The accessibility bus is the one of the session bus in
DBUS_SESSION_BUS_ADDRESS. Output is one line per fact, its fields separated
by tabs (no name the program gives holds a tab):

  read_accessible_field.py tree [--cells]
    path    the roles from the frame "Form1" down to the table, e.g.
            frame>filler>table
    table   role  name  rows  columns  showing(0|1)  x  y  width  height
    cell    row  column  index  showing(0|1)  x  y  width  height  name
            (with --cells; every cell, row by row, as the table hands it out)
    label   name  labelled-by(names, joined by '|')  label-for(same)
            (every label beside the table)
  Exits with 2 and says why on stderr while there is no frame "Form1", with
  3 while the frame has no table "Поле".

  read_accessible_field.py listen
    ready   once the listener is registered and the program has heard of it
    name    row  column  name    for every name change of a table cell, as
            the event tells it
    focus   row  column  name    for every table cell that takes the focus
    said    text                 for every line the program says: a
            notification shown (Qt 6.4) or an announcement (Qt 6.8)
  in the order the events came.

Extents are desktop (screen) coordinates.
"""

import sys

import pyatspi

FRAME_NAME = "Form1"
TABLE_NAME = "Поле"


def role_name(accessible):
    return accessible.getRoleName().replace(" ", "_")


def showing(accessible):
    return "1" if accessible.getState().contains(pyatspi.STATE_SHOWING) else "0"


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return [str(box.x), str(box.y), str(box.width), str(box.height)]


def find_frame():
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is None:
            continue
        for window in application:
            if window is not None and window.name == FRAME_NAME:
                return window
    return None


def find_table(node, path):
    """The table named "Поле" below `node` and the roles down to it."""
    for child in node:
        if child is None:
            continue
        here = path + [role_name(child)]
        if child.getRole() == pyatspi.ROLE_TABLE and child.name == TABLE_NAME:
            return child, here
        found = find_table(child, here)
        if found:
            return found
    return None


def related(accessible, relation_type):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == relation_type:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return "|".join(names)


def emit(*fields):
    print("\t".join(str(f) for f in fields), flush=True)


def tree(with_cells):
    frame = find_frame()
    if frame is None:
        print("no frame named " + FRAME_NAME, file=sys.stderr)
        sys.exit(2)
    found = find_table(frame, [role_name(frame)])
    if found is None:
        print("no table named " + TABLE_NAME + " under " + FRAME_NAME, file=sys.stderr)
        sys.exit(3)
    table, path = found
    emit("path", ">".join(path))
    grid = table.queryTable()
    emit("table", role_name(table), table.name, grid.nRows, grid.nColumns, showing(table),
         *extents(table))
    if with_cells:
        for row in range(grid.nRows):
            for column in range(grid.nColumns):
                cell = grid.getAccessibleAt(row, column)
                index = cell.getIndexInParent()
                emit("cell", grid.getRowAtIndex(index), grid.getColumnAtIndex(index), index,
                     showing(cell), *extents(cell), cell.name)
    for sibling in table.parent:
        if sibling is not None and sibling.getRole() == pyatspi.ROLE_LABEL:
            emit("label", sibling.name, related(sibling, pyatspi.RELATION_LABELLED_BY),
                 related(sibling, pyatspi.RELATION_LABEL_FOR))


def listen():
    frame = find_frame()
    if frame is None:
        print("no frame named " + FRAME_NAME, file=sys.stderr)
        sys.exit(2)

    def place(cell):
        grid = cell.parent.queryTable()
        index = cell.getIndexInParent()
        return grid.getRowAtIndex(index), grid.getColumnAtIndex(index)

    def on_name_change(event):
        cell = event.source
        if cell.getRole() == pyatspi.ROLE_TABLE_CELL:
            # Qt sends the cell itself as the event's data, not its new
            # name: the name is asked of the cell.
            emit("name", *place(cell), cell.name)

    def on_focus(event):
        cell = event.source
        if event.detail1 == 1 and cell.getRole() == pyatspi.ROLE_TABLE_CELL:
            emit("focus", *place(cell), cell.name)

    def on_showing(event):
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            emit("said", event.source.name)

    def on_announcement(event):
        emit("said", event.any_data)

    pyatspi.Registry.registerEventListener(on_name_change,
                                           "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    pyatspi.Registry.registerEventListener(on_announcement, "object:announcement")
    # The registry tells the program of the new listener before it answers
    # the listener's next call to the registry, and the bus hands the
    # program that signal before any later call of ours: once a call to the
    # program has come back, the program sends the events.
    pyatspi.Registry.getDesktop(0).childCount
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None:
            application.name
    frame.getState()
    emit("ready")
    pyatspi.Registry.start()


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "tree":
        tree("--cells" in sys.argv[2:])
    elif len(sys.argv) == 2 and sys.argv[1] == "listen":
        listen()
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(1)
