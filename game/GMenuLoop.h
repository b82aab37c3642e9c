#ifndef GMENULOOP_H
#define GMENULOOP_H

#include <allegro.h>

#include "Entry.h"

class GMenuBack;

// What the main, settings and single-player menus share: the frame, the row
// colours, the key read and the loop.

// Puts the background into the drawing bitmap and returns that bitmap, for
// the menu's own content.
BITMAP* BeginMenuFrame(GMenuBack* background);
// White for the selected row, grey for the others.
int MenuRowColour(int row, int selected);
void DrawMenuTitle(BITMAP* actual, const char* title);
// Shows the frame, without waiting for the retrace.
void ShowMenuFrame(GMenuBack* background);

// At most one key a frame, handed to the menu's HandleKey. Keys typed beyond
// it are dropped, except after a key that leaves the menu: that one leaves the
// buffer as it is. True means leave.
template <class Menu>
bool ReadMenuKey(Menu& menu)
{
    if (!keypressed()) {
        clear_keybuf();
        return false;
    }
    if (menu.HandleKey(readkey()))
        return true;
    clear_keybuf();
    return false;
}

// One frame drawn by the menu's Draw, then its key operation, then the rest
// of the frame slept away. A key that leaves ends the loop at once, without
// the wait.
template <class Menu>
void RunMenuLoop(Menu& menu, bool (Menu::*processKeys)())
{
    clear_keybuf();
    for (;;) {
        tmr = 5;
        menu.Draw();
        if ((menu.*processKeys)())
            return;
        wait_frame();
    }
}

#endif
