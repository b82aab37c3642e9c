#include "GMENU.h"
#include "Entry.h"
#include "GFONT.h"
#include "GMenuBack.h"
#include "GMenuBackFading.h"
#include "GMENUSET.h"
#include "GMenuSingle.h"
#include "GRUN.h"
#include "HScreen.h"

// Rows of the main menu: text and the top of the text.
struct MenuRow
{
    const char* text;
    int y;
};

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

static const CreditsLine credits_lines[4] = {
    { "- AUTORS -", 0, 255, 10, 10 },
    { "ARMOLEN POVRANE", 40, 255, 255, 255 },
    { "VAREMO KENTIRA", 80, 255, 255, 255 },
    { "PELIX GAMES - 2003", 140, 255, 255, 255 },
};

static void wait_for_timer()
{
    while (tmr > 0)
        rest(0);
}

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
    background->Start();
    clear_keybuf();
    this->run = run;

    clear_keybuf();
    for (;;) {
        tmr = 5;
        Draw();
        if (ProccesKeys())
            break;
        wait_for_timer();
    }

    RunCredits();
    hscreen.FadeDown();
    background->Stop();
}

void GMenu::Draw()
{
    BITMAP* actual;
    background->Acquire();
    background->Clear();
    actual = hscreen.actual;
    for (int row = 1; row <= 4; row++)
        DrawMyFontCenter(actual, 320, main_rows[row - 1].y, Col(row), main_rows[row - 1].text);
    DrawMyFontCenter(actual, 320, 50, makecol(255, 10, 10), "MAIN MENU");
    background->Release();
    background->Flip();
}

bool GMenu::ProccesKeys()
{
    if (!keypressed()) {
        clear_keybuf();
        return false;
    }
    if (HandleKey(readkey()))
        return true;
    clear_keybuf();
    return false;
}

bool GMenu::HandleKey(int key)
{
    switch (key >> 8) {
    case KEY_UP:
        selected -= 1;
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
    if (row == selected)
        return makecol(255, 255, 255);
    return makecol(128, 128, 128);
}

void GMenu::RunMenuSingle()
{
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

    int y = 480;
    do {
        tmr = 5;
        DrawCredits(y);
        wait_for_timer();
        if (keypressed())
            break;
        y -= 5;
    } while (y > -200);

    hscreen.FadeDown();
}

void GMenu::DrawCredits(int y)
{
    background->Acquire();
    background->Clear();
    BITMAP* actual = hscreen.actual;
    for (int i = 0; i < 4; i++) {
        const CreditsLine& line = credits_lines[i];
        DrawMyFontCenter(actual, 320, y + line.offset, makecol(line.r, line.g, line.b), line.text);
    }
    background->Release();
    background->Flip();
}
