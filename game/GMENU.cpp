/*
 * Runs the main menu: four rows, chosen with the arrow keys and Enter, that open the single-player
 * menu, a demo or the settings menu, or leave. Every submenu is handed this menu's background, so
 * the picture, the warp square and the sounds carry on between screens. LoadGFX must come before
 * Run, since Run and the submenus use background at once. After the menu is left, Run scrolls the
 * credits and then stops the background sounds.
 */
#include "GMENU.h"
#include "Entry.h"
#include "GFONT.h"
#include "GMenuBack.h"
#include "GMenuBackFading.h"
#include "GMENUSET.h"
#include "GMenuLoop.h"
#include "GMenuSingle.h"
#include "GRUN.h"
#include "HScreen.h"

// Rows of the main menu: text and the top of the text.
struct MenuRow
{
    const char* text;
    int y;
};

// Indexed by row - 1 because selected and Col count rows from 1; the rows sit 40 pixels apart.
static const MenuRow main_rows[4] = {
    { "SINGLE PLAYER", 180 },   // 1
    { "DEMO", 220 },            // 2
    { "SETTING", 260 },         // 3
    { "EXIT", 300 },            // 4
};

// Credits lines: text, offset below the current y, colour.
struct CreditsLine
{
    const char* text;
    int offset;
    int r, g, b;
};

// Offsets are added to the one scrolling y, so all four lines move together and keep their
// spacing.
static const CreditsLine credits_lines[4] = {
    { "- AUTORS -", 0, 255, 10, 10 },
    { "ARMOLEN POVRANE", 40, 255, 255, 255 },
    { "VAREMO KENTIRA", 80, 255, 255, 255 },
    { "PELIX GAMES - 2003", 140, 255, 255, 255 },
};

GMenu::GMenu()
    : selected(1), run(NULL), background(NULL)
{
}

GMenu::~GMenu()
{
}

bool GMenu::LoadGFX(GRun* run)
{
    draw_loading();
    // Any background from an earlier load is released before a new one is made; ini.menufading
    // picks the fading variant.
    Destroy(run);
    if (ini.menufading != 0)
        background = new GMenuBackFading();
    else
        background = new GMenuBack();
    return background->LoadGFX();
}

void GMenu::Destroy(GRun* run)
{
    if (!background)
        return;
    background->Destroy();
    delete background;
    background = NULL;
}

void GMenu::Run(GRun* run)
{
    // run is stored before the loop because the single-player menu and the demo read it.
    background->Start();
    clear_keybuf();
    this->run = run;
    RunMenuLoop(*this, &GMenu::ProccesKeys);

    RunCredits();
    hscreen.FadeDown();
    background->Stop();
}

void GMenu::Draw()
{
    BITMAP* actual = BeginMenuFrame(background);
    for (int row = 1; row <= 4; row++)
        DrawMyFontCenter(actual, 320, main_rows[row - 1].y, Col(row), main_rows[row - 1].text);
    DrawMenuTitle(actual, "MAIN MENU");
    ShowMenuFrame(background);
}

bool GMenu::ProccesKeys()
{
    return ReadMenuKey(*this);
}

bool GMenu::HandleKey(int key)
{
    // In a readkey value the high byte is the scancode, so only that byte is compared here.
    switch (key >> 8) {
    case KEY_UP:
        selected -= 1;
        // Rows wrap both ways: up from 1 gives 4, and down from 4 gives 1.
        if (selected <= 0)
            selected = 4;
        background->Click();
        break;
    case KEY_DOWN:
        background->Click();
        selected += 1;
        if (selected > 4)
            selected = 1;
        break;
    case KEY_ENTER:
        if (selected == 1)
            RunMenuSingle();
        else if (selected == 2)
            RunDemo();
        else if (selected == 3)
            RunMenuSet();
        else if (selected == 4)
            return true;
        break;
    }
    return false;
}

int GMenu::Col(int row)
{
    return MenuRowColour(row, selected);
}

void GMenu::RunMenuSingle()
{
    // The screen sound plays and the current picture fades out before the submenu starts drawing
    // on the same background.
    background->Screen();
    background->FadeOut();
    GMenuSingle menu;
    menu.Run(run, background);
}

void GMenu::RunMenuSet()
{
    background->Screen();
    background->FadeOut();
    GMenuSet menu;
    menu.Run(run, background);
}

void GMenu::RunMenuMulti()
{
}

void GMenu::RunDemo()
{
    background->Click();
    // The loop sound is stopped for the demo and started again once the demo returns.
    hscreen.FadeDown();
    background->Stop();
    run->Demo();
    background->Start();
}

void GMenu::RunCredits()
{
    background->Screen();
    background->FadeOut();
    clear_keybuf();

    // The text starts at y 480 and rises 5 pixels a frame until y drops to -200, which takes 136
    // frames. Any key ends it early.
    int y = 480;
    do {
        tmr = 5;
        DrawCredits(y);
        wait_frame();
        if (keypressed())
            break;
        y -= 5;
    } while (y > -200);

    hscreen.FadeDown();
}

void GMenu::DrawCredits(int y)
{
    BITMAP* actual = BeginMenuFrame(background);
    for (int i = 0; i < 4; i++) {
        const CreditsLine& line = credits_lines[i];
        DrawMyFontCenter(actual, 320, y + line.offset, makecol(line.r, line.g, line.b), line.text);
    }
    ShowMenuFrame(background);
}
