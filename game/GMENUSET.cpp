/*
 * Runs the settings menu on a background lent by the caller. It edits the first soldier's name and
 * character and the run's map number and day or night setting. Five rows, 0..4, are drawn each
 * frame from the current values. Enter on row 4 leaves, and then Run plays the screen sound and
 * fades out.
 */
#include <stdio.h>
#include <string.h>

#include "GMENUSET.h"
#include "Entry.h"
#include "GFONT.h"
#include "GMenuBack.h"
#include "GMenuLoop.h"
#include "GRUN.h"
#include "HScreen.h"
#include "params.h"

GMenuSet::GMenuSet()
    : run(NULL), background(NULL), selected(0)
{
}

GMenuSet::~GMenuSet()
{
}

void GMenuSet::Run(GRun* run, GMenuBack* background)
{
    this->run = run;
    this->background = background;
    RunMenuLoop(*this, &GMenuSet::ProcessKeys);

    background->Screen();
    background->FadeOut();
}

void GMenuSet::Draw()
{
    GSoldier& player = run->soldiers[0];
    char name[SOLDIER_NAME_LEN + 16];
    char map[40];
    // snprintf cuts a long name to fit the buffer, so the text can't overrun it.
    snprintf(name, sizeof(name), "NAME - %s", player.name);
    snprintf(map, sizeof(map), "< MAPA %d >", run->mapnum);

    BITMAP* actual = BeginMenuFrame(background);
    BITMAP* picture = b_solds_big[Sparams[player.character].body];
    // When the character has no large picture, only the text is drawn.
    if (picture)
        draw_sprite(actual, picture, 300, 90);
    DrawMyFontCenter(actual, 320, 140, Col(0), name);
    DrawMyFontCenter(actual, 320, 180, Col(1), "< CHARACTER >");
    DrawMyFontCenter(actual, 320, 220, Col(2), map);
    // Only the arrow that still changes the setting is shown: day (1) points right toward night,
    // and night points left.
    DrawMyFontCenter(actual, 320, 260, Col(3), run->daynight == 1 ? " DAY >" : "< NIGHT ");
    DrawMyFontCenter(actual, 320, 300, Col(4), "BACK");
    DrawMenuTitle(actual, "SETTING");
    ShowMenuFrame(background);
}

bool GMenuSet::ProcessKeys()
{
    return ReadMenuKey(*this);
}

bool GMenuSet::HandleKey(int key)
{
    GSoldier& player = run->soldiers[0];
    int scancode = key >> 8;

    // Erasing works whatever row is selected; on an empty name nothing is removed but the click
    // still plays.
    if (scancode == KEY_BACKSPACE || scancode == KEY_DEL) {
        int len = strlen(player.name);
        if (len > 0)
            player.name[len - 1] = 0;
        background->Click();
    } else if (scancode == KEY_ENTER) {
        if (selected == 4)
            return true;
    } else if (scancode == KEY_LEFT) {
        if (selected == 1) {
            background->Click();
            player.character -= 1;
            if (player.character < 0)
                player.character = 2;
        } else if (selected == 2) {
            background->Click();
            run->mapnum -= 1;
            if (run->mapnum <= 0)
                run->mapnum = 1;
        } else if (selected == 3) {
            background->Click();
            // Left always gives day (1) and right night (2); pressing the same way twice changes
            // nothing.
            run->daynight = 1;
        }
    } else if (scancode == KEY_RIGHT) {
        if (selected == 1) {
            background->Click();
            player.character += 1;
            if (player.character > 2)
                player.character = 0;
        } else if (selected == 2) {
            run->mapnum += 1;
            if (run->mapnum > run->mapcount)
                run->mapnum = run->mapcount;
            background->Click();
        } else if (selected == 3) {
            background->Click();
            run->daynight = 2;
        }
    } else if (scancode == KEY_UP) {
        selected -= 1;
        if (selected < 0)
            selected = 4;
        background->Click();
    } else if (scancode == KEY_DOWN) {
        background->Click();
        selected += 1;
        if (selected > 4)
            selected = 0;
    } else {
        // Any other key is typed into the name, using the character code in readkey's low byte,
        // whatever row is selected.
        TypeKey(key & 0xff);
    }
    return false;
}

void GMenuSet::TypeKey(int c)
{
    if (c >= 'a' && c <= 'z')
        c = c - 'a' + 'A';
    if (GetFontID((char)c) == -1 || c == ' ')
        return;
    background->Click();
    char* name = run->soldiers[0].name;
    int len = strlen(name);
    // One more character fits while len is at most SOLDIER_NAME_LEN - 1, so the name holds at most
    // SOLDIER_NAME_LEN characters. The click still plays when the name is full.
    if (len <= SOLDIER_NAME_LEN - 1) {
        name[len] = (char)c;
        name[len + 1] = 0;
    }
}

int GMenuSet::Col(int row)
{
    return MenuRowColour(row, selected);
}

bool GMenuSet::LoadGfx()
{
    return true;
}

void GMenuSet::Destroy()
{
}
