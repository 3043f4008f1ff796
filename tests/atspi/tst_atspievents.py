# SPDX-License-Identifier: MIT
"""What a screen reader receives from both programs over AT-SPI.

Runs inside a D-Bus session of its own (dbus-run-session): a private X server with openbox, the
accessibility bus, then each program on xcb with its accessibility bridge on. The keys are real X key
presses (xdotool); the events are the ones Orca acts on, heard through pyatspi.

Usage: tst_atspievents.py QUILLET DORVANE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

QUILLET = DORVANE = None
TIMEOUT = 10.0


def wait_until(check, timeout=TIMEOUT, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        result = check()
        if result:
            return result
        time.sleep(step)
    return check()


class Desktop:
    """A private X server, a window manager and the accessibility bus."""

    def __init__(self):
        self.processes = []
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        self.processes.append(xvfb)
        with os.fdopen(read) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb gave no display")
        os.environ["DISPLAY"] = ":" + display
        self.processes.append(subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        launcher = "/usr/libexec/at-spi-bus-launcher"
        self.processes.append(subprocess.Popen([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))

        def bus_answers():
            return subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                   "org.a11y.Bus.GetAddress"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0
        if not wait_until(bus_answers):
            raise RuntimeError("the accessibility bus did not start")

    def close(self):
        for p in reversed(self.processes):
            p.terminate()
        for p in reversed(self.processes):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


class Listener:
    """Every event of the kinds a screen reader acts on, as (type, role, name, detail1, description)."""

    KINDS = ["focus:", "object:state-changed:focused", "object:state-changed:expanded",
             "object:state-changed:checked", "object:property-change:accessible-name",
             "object:property-change:accessible-description"]

    def __init__(self):
        import pyatspi
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.events = []
        for kind in self.KINDS:
            pyatspi.Registry.registerEventListener(self._heard, kind)

    def _heard(self, event):
        source = event.source
        try:
            role = source.getRoleName()
            name = source.name
            description = source.description
            states = source.getState()
            checked = states.contains(self.pyatspi.STATE_CHECKED)
        except Exception:  # the object may be gone already
            role, name, description, checked = "", "", "", False
        data = event.any_data if isinstance(event.any_data, str) else None
        self.events.append({"type": event.type, "role": role, "name": name, "detail1": event.detail1,
                            "description": description, "checked": checked, "data": data, "source": source,
                            "time": time.monotonic()})

    def pump(self, seconds=0.0):
        end = time.monotonic() + seconds
        while True:
            while self.context.pending():
                self.context.iteration(False)
            if time.monotonic() >= end:
                return
            time.sleep(0.02)

    def clear(self):
        self.pump()
        self.events.clear()

    def find(self, match, timeout=TIMEOUT):
        """The first event since the last clear() for which match(event) holds, waiting for it."""
        end = time.monotonic() + timeout
        while True:
            self.pump()
            for e in self.events:
                if match(e):
                    return e
            if time.monotonic() >= end:
                return None
            time.sleep(0.02)

    def summary(self):
        return "\n".join("%s %s %r %s %r" % (e["type"], e["role"], e["name"], e["detail1"], e["description"])
                         for e in self.events)


def focused(role, name=None):
    def match(e):
        return (e["type"] == "object:state-changed:focused" and e["detail1"] == 1 and e["role"] == role
                and (name is None or e["name"] == name))
    return match


def key(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
        time.sleep(0.15)


class ProgramCase(unittest.TestCase):
    program = None
    listener = None

    @classmethod
    def start(cls, program, cwd):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   LC_ALL="C.UTF-8")
        cls.process = subprocess.Popen([program], env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        pyatspi = cls.listener.pyatspi
        name = os.path.basename(program)

        def app():
            cls.listener.pump()
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and child.name == name and child.childCount > 0:
                    return child
            return None
        cls.app = wait_until(app, timeout=30)
        if cls.app is None:
            raise RuntimeError("%s did not reach the accessibility bus" % name)

        def window_active():
            cls.listener.pump()
            frame = cls.app.getChildAtIndex(0)
            return frame is not None and frame.getState().contains(pyatspi.STATE_ACTIVE)
        # The window manager activates a new window as it maps; on a busy machine it may map it
        # without, as it may for a user, who then clicks on it: asked once more, as a pager asks.
        if not wait_until(window_active, timeout=TIMEOUT / 2):
            subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(cls.process.pid),
                            "windowactivate"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if not wait_until(window_active, timeout=TIMEOUT * 2):
                raise RuntimeError("%s's window did not become active" % name)
        cls.listener.pump(0.5)

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        try:
            cls.process.wait(10)
        except subprocess.TimeoutExpired:
            cls.process.kill()

    def find(self, match, what):
        event = self.listener.find(match)
        self.assertIsNotNone(event, "%s; heard:\n%s" % (what, self.listener.summary()))
        return event


def item_focused(name=None):
    # Qt's bridge hands a tree item to AT-SPI as a table cell
    def match(e):
        return (e["type"] == "object:state-changed:focused" and e["detail1"] == 1
                and e["role"] in ("tree item", "table cell") and (name is None or e["name"] == name))
    return match


def expanded(value):
    return lambda e: e["type"] == "object:state-changed:expanded" and e["detail1"] == value


class Quillet(ProgramCase):
    @classmethod
    def setUpClass(cls):
        cls.start(QUILLET, tempfile.gettempdir())

    def test_1_tabBackToTheTreeFocusesItsEntry(self):
        # the tree has the focus at the start; Down selects the first entry (and opens it: SingleSel)
        self.listener.clear()
        key("Down")
        event = self.find(item_focused("Das TreeView Control"), "the first entry gets the focus")
        self.assertIn("Ebene 1", event["description"])
        key("Tab")
        self.find(focused("text"), "Tab moves on to the text")
        self.listener.clear()
        key("shift+Tab")
        self.find(item_focused("Das TreeView Control"), "back in the tree, its entry is focused")
        last = [e for e in self.listener.events if e["type"] == "object:state-changed:focused" and e["detail1"]]
        self.assertIn(last[-1]["role"], ("tree item", "table cell"), "the entry is the last focus, after the tree")

    def test_2_expandAndCollapseByKeyAreHeard(self):
        for keys, value in ((["Left"], 0), (["plus"], 1), (["minus"], 0), (["Right"], 1)):
            self.listener.clear()
            key(*keys)
            event = self.find(expanded(value), "%s changes the expanded state to %d" % (keys, value))
            self.assertEqual(event["name"], "Das TreeView Control")
        self.listener.clear()
        key("Down")
        event = self.find(item_focused("TreeView Eigenschaften"), "Down moves to a child")
        self.assertIn("Ebene 2", event["description"])


class Dorvane(ProgramCase):
    @classmethod
    def setUpClass(cls):
        cls.start(DORVANE, "/")

    def test_1_treeEntryOnFocus(self):
        self.listener.clear()
        key("Down")
        event = self.find(item_focused(), "Down selects the drive's node")
        self.assertIn("Ebene 1", event["description"])
        self.drive_node = event["name"]

    def test_2_toolbarTellsThePressedButton(self):
        # tree, drive list, file list, tool bar
        self.listener.clear()
        key("Tab")
        event = self.find(focused("combo box"), "Tab reaches the drive list")
        # Orca reads the label ("Laufwerk"), then the description: the drive shown
        self.assertTrue(event["description"], "the drive list tells the drive it shows")
        self.assertEqual(event["description"], event["name"])
        key("Tab")
        self.find(lambda e: focused("list item")(e) or focused("list")(e), "then the file list")
        self.listener.clear()
        key("Tab")
        self.find(focused("push button", "Ansicht: Details"), "Tab into the tool bar focuses a button")
        self.listener.pump(0.5)
        last = [e for e in self.listener.events if e["type"] == "object:state-changed:focused" and e["detail1"]]
        self.assertEqual(last[-1]["name"], "Ansicht: Details", "the button is the last focus, after the bar")
        self.assertTrue(last[-1]["checked"], "the button of the view in force is pressed")
        self.assertEqual(last[-1]["description"], "gedrückt")
        self.listener.clear()
        key("Up")
        event = self.find(focused("push button", "Ansicht: Liste"), "Up moves to the next button")
        self.assertEqual(event["description"], "nicht gedrückt")
        key("space")
        # the words themselves come with the event: that is what Orca speaks
        event = self.find(lambda e: e["type"] == "object:property-change:accessible-description"
                          and e["name"] == "Ansicht: Liste" and e["data"], "Space presses the button")
        self.assertEqual(event["data"], "gedrückt")
        self.assertEqual(event["description"], "gedrückt")
        self.assertTrue(event["checked"])

    def test_3_backInTheTreeItsEntry(self):
        self.listener.clear()
        key("shift+Tab", "shift+Tab", "shift+Tab")
        self.find(item_focused(), "back in the tree, its entry is focused")

    def test_4_directoryReachedIsHeardBeforeItsLastChild(self):
        # A key that reaches a directory with subdirectories runs its click: the directory opens and
        # its last child is selected. A screen reader takes events in turns and drops a focus event
        # when a newer one for another object is already waiting (Orca does), so the directory's
        # focus, and that it opened, must have come a while before the child's.
        key("Right")  # the drive's node, current since test 3, opens
        self.listener.clear()
        typing = subprocess.Popen(["xdotool", "key", "--clearmodifiers", "e"])
        while typing.poll() is None:
            self.listener.pump()
            time.sleep(0.005)
        reached = self.find(item_focused("ETC"), "typing e reaches ETC")
        child = self.find(lambda e: item_focused()(e) and e["name"] != "ETC" and e["time"] >= reached["time"],
                          "then its last child is selected")
        opened = self.find(lambda e: expanded(1)(e) and e["name"] == "ETC", "ETC opens")
        self.assertLessEqual(opened["time"], child["time"], "ETC opened before the child is focused")
        self.assertGreaterEqual(child["time"] - reached["time"], 0.1,
                                "the child's focus waits for the reader to have taken ETC's; heard:\n%s"
                                % self.listener.summary())


SKIP = 77  # CTest's "skipped": the tools the test needs are not installed (scripts/lib.sh lists them)


def main():
    global QUILLET, DORVANE
    QUILLET, DORVANE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "dbus-send") if not shutil.which(tool)]
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        missing.append("at-spi-bus-launcher")
    try:
        import pyatspi  # noqa: F401 (imported for real once the bus is up)
    except ImportError:
        missing.append("pyatspi")
    if missing:
        print("not installed: " + ", ".join(missing))
        return SKIP
    desktop = Desktop()
    try:
        ProgramCase.listener = Listener()
        suite = unittest.TestSuite()
        loader = unittest.TestLoader()
        suite.addTests(loader.loadTestsFromTestCase(Quillet))
        suite.addTests(loader.loadTestsFromTestCase(Dorvane))
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        return 0 if result.wasSuccessful() else 1
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
