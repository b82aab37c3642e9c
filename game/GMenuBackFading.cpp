#include "GMenuBackFading.h"
#include "HScreen.h"
#include "platform/Leave.h"

GMenuBackFading::GMenuBackFading()
    : fadeout(false), alpha(0), backup(NULL)
{
}

GMenuBackFading::~GMenuBackFading()
{
}

bool GMenuBackFading::LoadGFX()
{
    if (!GMenuBack::LoadGFX())
        return false;
    int w = hscreen.actual->w;
    int h = hscreen.actual->h;
    frame = create_bitmap(w, h);
    if (frame) {
        backup = create_bitmap(w, h);
        if (backup) {
            // The first menu screen fades in from black. In 8-bit colour
            // index 0 is the mask colour, which draw_sprite would skip.
            clear_to_color(frame, makecol(0, 0, 0));
            clear_to_color(backup, makecol(0, 0, 0));
            return true;
        }
    }
    show_message("Unable to create bitmap !!");
    return false;
}

void GMenuBackFading::Destroy()
{
    GMenuBack::Destroy();
    if (frame)
        destroy_bitmap(frame);
    frame = NULL;
    if (backup)
        destroy_bitmap(backup);
    backup = NULL;
}

void GMenuBackFading::Zaloha()
{
    blit(frame, backup, 0, 0, 0, 0, 640, 480);
}

void GMenuBackFading::Flip()
{
    BITMAP* actual = hscreen.actual;
    // The menus draw into actual; while fading out nothing is redrawn, so
    // frame keeps the last finished picture.
    if (!fadeout)
        blit(actual, frame, 0, 0, 0, 0, frame->w, frame->h);

    if (fadeout) {
        alpha -= 40;
        if (alpha < 0)
            alpha = 0;
    } else {
        alpha += 40;
        if (alpha > 255)
            alpha = 255;
    }

    if (alpha == 255) {
        draw_sprite(actual, frame, 0, 0);
    } else {
        draw_sprite(actual, backup, 0, 0);
        set_trans_blender(0, 0, 0, alpha);
        draw_trans_sprite(actual, frame, 0, 0);
    }
    hscreen.Flip(false);
}

void GMenuBackFading::FadeOut()
{
    Zaloha();
    fadeout = true;
    while (alpha != 0)
        Flip();
    fadeout = false;
}
