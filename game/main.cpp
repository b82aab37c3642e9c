#include <allegro.h>

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "DataPlaces.h"
#include "platform/DesktopMode.h"
#include "platform/DisplayErrors.h"
#include "Entry.h"
#include "GMENU.h"
#include "GRUN.h"
#include "HGFX.h"
#include "Hload_JPG.h"
#include "HScreen.h"
#include "platform/KeyboardFocus.h"
#include "platform/Leave.h"
#include "platform/SharedMemory.h"
#include "platform/StandardFiles.h"


// The game's entry routine; the library's main records argc and argv and calls it.
int main(int argc, char** argv)
{
    open_closed_standard_files();
    // Without a display (DISPLAY unset, no console) the library does not start
    // and its message box has nowhere to appear. Its error text may be empty then.
    note_inherited_signals();
    block_leave_signals();
    install_display_lost_handler();
    bool started = install_allegro(SYSTEM_AUTODETECT, &errno, atexit) == 0;
    install_leave_signals();
    hjpg_message = show_text_message;
    if (!started || install_keyboard() != 0)
    {
        fprintf(stderr, "Error initialising the game library\n");
        if (allegro_error[0] != '\0')
            fprintf(stderr, "%s\n", allegro_error);
        return 1;
    }
    // The keyboard driver has switched the C library to the player's locale;
    // numbers on screen keep the decimal point.
    setlocale(LC_NUMERIC, "C");
    install_timer();
    install_mouse();

    GRun run;

    run.mapcount = 0;
    for (int i = 0; i < DATA_PLACE_COUNT; i++)
    {
        int count = run.SearchForMaps(DATA_PLACES[i]);
        if (count > run.mapcount)
            run.mapcount = count;
    }
    if (run.mapcount == 0)
    {
        show_message("Nenalezeny zadne mapy !");
        return 1;
    }

    load_inifile(&run);

    if (ini.sound)
        reserve_voices(12, 0);
    if (ini.sound || ini.music)
    {
        if (install_sound(DIGI_AUTODETECT, MIDI_NONE, argv[0]) != 0)
        {
            show_message("Error initialising sound system\n%s\n", allegro_error);
            return 1;
        }
    }

    set_window_title("Tarvo - Linux - port of 0.70");
    install_int(timer_procedure, ini.gamespeed + 10);
    srand(time(NULL));
    DF_X = 640;
    DF_Y = 480;

    hscreen.Install();
    note_display_extensions();
    avoid_unshared_memory();
    note_desktop_mode();
    mode_switch_begins();
    bool screen_set = hscreen.Init(640, 480, ini.bpp, ini.flipmode + 1, 0, true);
    mode_switch_ends();
    if (!screen_set)
    {
        show_message("Nepodarilo se nastavit rozliseni %d*%d*%d !!!\n Spustte setup a vyberte jinou barevnou hloubku\n",
                     DF_X, DF_Y, ini.bpp);
        return 1;
    }
    take_keyboard_focus();
    text_mode(-1);

    b_loading = hload_bitmap("gfx/other/loading.bmp");
    if (b_loading == NULL)
    {
        show_message("Chybi soubor : gfx/other/loading.bmp");
        exit(1);
    }
    hscreen.showMouse = false;

    if (!run.LoadGFX())
    {
        // errch is empty when the cause was no missing file and has been named.
        if (errch[0] != '\0')
            show_message("Failed in loading GFX !\n  File %s is missing\n", errch);
        return 1;
    }

    GMenu menu;
    if (!menu.LoadGFX(&run))
        return 1;
    leave_at_once(false);
    menu.Run(&run);

    // The settings are written whole before a signal ends the game.
    save_inifile(&run);
    leave_at_once(true);
    menu.Destroy(&run);
    run.Destroy();
    if (b_loading != NULL)
    {
        destroy_bitmap(b_loading);
        b_loading = NULL;
    }
    hscreen.Destroy();
    clear_keybuf();
    allegro_exit();
    return 0;
}
END_OF_MAIN()
