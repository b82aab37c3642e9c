/*
 * Shared steps of a menu frame: BeginMenuFrame acquires and clears the background and returns
 * hscreen.actual to draw on, and ShowMenuFrame releases it and then flips, so the two must bracket
 * every frame.
 */
#include "GMenuLoop.h"
#include "GFONT.h"
#include "GMenuBack.h"
#include "HScreen.h"

BITMAP* BeginMenuFrame(GMenuBack* background)
{
    background->Acquire();
    background->Clear();
    return hscreen.actual;
}

int MenuRowColour(int row, int selected)
{
    if (row == selected)
        return makecol(255, 255, 255);
    return makecol(128, 128, 128);
}

void DrawMenuTitle(BITMAP* actual, const char* title)
{
    DrawMyFontCenter(actual, 320, 50, makecol(255, 10, 10), title);
}

void ShowMenuFrame(GMenuBack* background)
{
    background->Release();
    background->Flip();
}
