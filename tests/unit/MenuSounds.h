#ifndef MENUSOUNDS_H
#define MENUSOUNDS_H

#include <allegro.h>

#include <string>

#include "GMenuBack.h"

// A menu sound datafile built in memory (click, loop, screen) and a record of
// what the background played and stopped, as words: "+click" plays the
// click, "+loop~" plays the loop looping, "-screen" stops the screen sound.
class MenuSounds
{
public:
    MenuSounds()
    {
        for (int i = 0; i < 3; i++) {
            samples[i] = create_sample(8, 0, 11025, 64);
            file[i].dat = samples[i];
            file[i].type = DAT_SAMPLE;
            file[i].size = 64;
            file[i].prop = NULL;
        }
        file[3].dat = NULL;
        file[3].type = DAT_END;
        file[3].size = 0;
        file[3].prop = NULL;
        heard().clear();
        menu_sound_watch = Watch;
    }

    ~MenuSounds()
    {
        menu_sound_watch = NULL;
        for (int i = 0; i < 3; i++) {
            stop_sample(samples[i]);
            destroy_sample(samples[i]);
        }
    }

    // Lends the datafile to a background; Forget takes it back before the
    // background could unload it.
    void Lend(GMenuBack& back) { back.sfx = file; }
    static void Forget(GMenuBack& back) { back.sfx = NULL; }

    // What was heard since the last call, words separated by spaces.
    std::string Take()
    {
        std::string all = heard();
        heard().clear();
        return all;
    }

private:
    SAMPLE* samples[3];
    DATAFILE file[4];

    static std::string& heard()
    {
        static std::string log;
        return log;
    }

    static void Watch(int sample, bool play, bool loop)
    {
        static const char* const names[3] = { "click", "loop", "screen" };
        std::string& log = heard();
        if (!log.empty())
            log += ' ';
        log += play ? '+' : '-';
        log += sample >= 0 && sample < 3 ? names[sample] : "?";
        if (loop)
            log += '~';
    }
};

#endif
