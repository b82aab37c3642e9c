/*
 * Runs the single-player menu on the shared loop: each frame draws five rows and acts on at most
 * one key. aicount is copied from ini when the menu is made and written back when it is destroyed,
 * while the level range is edited in ini directly. Choosing a match kind hands the settings to
 * GRun, runs the match and restarts the background.
 */
#include <stdio.h>

#include "GMenuSingle.h"
#include "Entry.h"
#include "GFONT.h"
#include "GMenuBack.h"
#include "GMenuLoop.h"
#include "GRUN.h"
#include "HScreen.h"

GMenuSingle::GMenuSingle()
    : run(NULL), background(NULL), selected(0), aicount(ini.aicount)
{
}

GMenuSingle::~GMenuSingle()
{
    // Only here does the edited opponent count reach ini; matches started from this menu read the
    // member.
    ini.aicount = aicount;
}

void GMenuSingle::Run(GRun* run, GMenuBack* background)
{
    this->run = run;
    this->background = background;
    RunMenuLoop(*this, &GMenuSingle::ProcessKeys);

    background->Click();
    background->FadeOut();
}

void GMenuSingle::Draw()
{
    char count[40];
    char levels[40];
    snprintf(count, sizeof(count), "< %d AI >", aicount);
    snprintf(levels, sizeof(levels), "< LEVEL %d - %d >", ini.levelmin + 1, ini.levelmax + 1);

    BITMAP* actual = BeginMenuFrame(background);
    DrawMyFontCenter(actual, 320, 140, Col(0), count);
    DrawMyFontCenter(actual, 320, 180, Col(1), levels);
    DrawMyFontCenter(actual, 320, 220, Col(2), "KILL ME");
    DrawMyFontCenter(actual, 320, 260, Col(3), "ALL VS ALL");
    DrawMyFontCenter(actual, 320, 300, Col(4), "BACK");
    DrawMenuTitle(actual, "SINGLE PLAYER");
    ShowMenuFrame(background);
}

bool GMenuSingle::ProcessKeys()
{
    return ReadMenuKey(*this);
}

bool GMenuSingle::HandleKey(int key)
{
    // readkey puts the scancode in the high byte, so the shift drops the ASCII part.
    switch (key >> 8) {
    case KEY_UP:
        background->Click();
        selected -= 1;
        if (selected < 0)
            selected = 4;
        break;
    case KEY_DOWN:
        background->Click();
        selected += 1;
        if (selected > 4)
            selected = 0;
        break;
    case KEY_LEFT:
        if (selected == 0) {
            background->Click();
            aicount -= 1;
            if (aicount < 0)
                aicount = 0;
        } else if (selected == 1) {
            background->Click();
            // LEFT lowers the lower bound first and the upper one only once the lower is 0; min 0,
            // max 3 becomes max 2.
            if (ini.levelmin > 0)
                ini.levelmin -= 1;
            else if (ini.levelmax > 0)
                ini.levelmax -= 1;
        }
        break;
    case KEY_RIGHT:
        if (selected == 0) {
            background->Click();
            aicount += 1;
            // 19 plus one gives 20, pulled back to 19, so the count stops at 19.
            if (aicount > 18)
                aicount = 19;
        } else if (selected == 1) {
            background->Click();
            // RIGHT raises the upper bound up to 3, then the lower one; min 0, max 3 becomes min
            // 1, and at 3 - 3 nothing moves.
            if (ini.levelmax <= 2)
                ini.levelmax += 1;
            else if (ini.levelmin <= 2)
                ini.levelmin += 1;
        }
        break;
    case KEY_ENTER:
        if (selected == 4)
            return true;
        if (selected == 3)
            RunSingle(false);
        else if (selected == 2)
            RunSingle(true);
        break;
    }
    return false;
}

int GMenuSingle::Col(int row)
{
    return MenuRowColour(row, selected);
}

void GMenuSingle::RunSingle(bool killme)
{
    background->Screen();
    hscreen.FadeDown();
    background->Stop();
    run->killme = killme;
    // The player takes slot 0, so 5 opponents give 6 soldiers.
    run->InitSingle(aicount + 1);
    if (run->Init(ini.levelmin, ini.levelmax))
        run->Run();
    background->Start();
    background->Screen();
}

bool GMenuSingle::LoadGfx()
{
    return true;
}

void GMenuSingle::Destroy()
{
}
