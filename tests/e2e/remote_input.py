#!/usr/bin/python3
# Types and moves the mouse through a GNOME compositor's own virtual devices
# (its RemoteDesktop service on the session bus), the path a player's keyboard
# and mouse take: the compositor decides which window gets them. Reads one
# command a line from standard input and answers each with "done" (or
# "error: ...") on standard output:
#   key NAME...        taps each key: a keysym name (Down, Return, space) or
#                      a single character
#   type TEXT          taps the keys of each character of TEXT, spaces too
#   hold NAME SECONDS  holds a key down that long
#   move DX DY COUNT PAUSE  COUNT relative motions of DX,DY, PAUSE s apart,
#                      as a mouse sends them
#   button CODE 1|0    presses or releases an evdev button (272 the left)
# One session serves the whole run: the compositor makes its keyboard on the
# first key, which the caller taps before it counts on it.
import sys
import time

import dbus

SERVICE = "org.gnome.Mutter.RemoteDesktop"
KEYSYMS = {
    "BackSpace": 0xFF08, "Return": 0xFF0D, "Escape": 0xFF1B, "Left": 0xFF51,
    "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54, "Shift_L": 0xFFE1,
    "Control_L": 0xFFE3, "space": 0x20,
}
TAP = 0.05
BETWEEN = 0.15


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1:
        return ord(name)
    raise ValueError("unknown key " + name)


def open_session():
    bus = dbus.SessionBus()
    desktop = dbus.Interface(bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop"),
                             SERVICE)
    path = desktop.CreateSession()
    session = dbus.Interface(bus.get_object(SERVICE, path), SERVICE + ".Session")
    session.Start()
    return session


def press(session, name, seconds):
    code = dbus.UInt32(keysym(name))
    session.NotifyKeyboardKeysym(code, True)
    time.sleep(seconds)
    session.NotifyKeyboardKeysym(code, False)


def run(session, line):
    words = line.split()
    if words[0] == "type":
        for char in line.rstrip("\n")[len("type "):]:
            press(session, char, TAP)
            time.sleep(BETWEEN)
    elif words[0] == "key":
        for name in words[1:]:
            press(session, name, TAP)
            time.sleep(BETWEEN)
    elif words[0] == "hold":
        press(session, words[1], float(words[2]))
    elif words[0] == "move":
        for _ in range(int(words[3])):
            session.NotifyPointerMotionRelative(float(words[1]), float(words[2]))
            time.sleep(float(words[4]))
    elif words[0] == "button":
        session.NotifyPointerButton(dbus.Int32(int(words[1])), words[2] == "1")
    else:
        raise ValueError("unknown command " + words[0])


def main():
    session = open_session()
    print("ready", flush=True)
    for line in sys.stdin:
        if not line.split():
            continue
        try:
            run(session, line)
            print("done", flush=True)
        except (ValueError, IndexError, dbus.DBusException) as e:
            print("error: %s" % e, flush=True)
    session.Stop()


main()
