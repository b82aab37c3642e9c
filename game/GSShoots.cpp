#include "GSShoots.h"

#include <stdlib.h>

#include "DatCheck.h"
#include "DataPlaces.h"
#include "Entry.h"


static const int MIN_VOLUME = 10;     // at or below this a sound is not played
static const int PAN_CENTRE = 128;

GSShoots::GSShoots()
    : sfx(NULL)
{
    for (int i = 0; i < SHOT_SAMPLES; i++)
        voices[i] = -1;
    lastsound.index = -1;
    lastsound.volume = 0;
    lastsound.pan = 0;
}

GSShoots::~GSShoots()
{
}

// The first nine objects must all be samples; stopping at the first one that is
// not also stops at the terminator of a shorter datafile.
static bool holds_shot_samples(const DATAFILE* d)
{
    for (int i = 0; i < SHOT_SAMPLES; i++)
    {
        if (d[i].type != DAT_SAMPLE || d[i].dat == NULL)
            return false;
    }
    return true;
}

bool GSShoots::LoadSFX()
{
    if (ini.sound == 0)
        return true;

    DataPlacePaths paths("sfx/shoots.dat");
    sfx = LoadWholeDatafile(paths.list, DATA_PLACE_COUNT, holds_shot_samples);
    if (sfx == NULL)
        return true;

    for (int i = 0; i < SHOT_SAMPLES; i++)
    {
        voices[i] = allocate_voice((SAMPLE*)sfx[i].dat);
        if (voices[i] == -1)
        {
            show_message("Unable to allocate voices.");
            return false;
        }
    }
    return true;
}

void GSShoots::DestroySFX()
{
    if (ini.sound == 0)
        return;
    for (int i = 0; i < SHOT_SAMPLES; i++)
    {
        if (voices[i] != -1)
        {
            deallocate_voice(voices[i]);
            voices[i] = -1;
        }
    }
    if (sfx != NULL)
    {
        unload_datafile(sfx);
        sfx = NULL;
    }
}

void GSShoots::Play(int index, int volume, int pan)
{
    lastsound.index = index;
    lastsound.volume = volume;
    lastsound.pan = pan;
    if (ini.sound == 0 || sfx == NULL)
        return;
    if (index < 0 || index >= SHOT_SAMPLES || voices[index] == -1)
        return;

    int voice = voices[index];
    if (voice_get_position(voice) == -1)
    {
        voice_start(voice);
        voice_set_pan(voice, pan);
        voice_set_volume(voice, volume);
        return;
    }
    // The nearer, louder sound plays on; a quieter one is dropped.
    if (voice_get_volume(voice) > volume)
        return;
    voice_set_position(voice, 0);
    voice_set_pan(voice, pan);
    voice_set_volume(voice, volume);
}

bool GSShoots::Placement(int x, int y, int listenerX, int listenerY, int* volume, int* pan)
{
    int dx = x - listenerX;
    int d = abs(dx) + abs(y - listenerY);
    *volume = 255 - d / 4;
    // Integer division truncates toward zero: dx of -1 and 1 both stay centred.
    *pan = dx / 2 + PAN_CENTRE;
    if (*pan < 0)
        *pan = 0;
    if (*pan > 255)
        *pan = 255;
    return *volume > MIN_VOLUME;
}

void GSShoots::Play(int index, int x, int y, int listenerX, int listenerY)
{
    if (index == -1)
        return;
    int volume;
    int pan;
    if (Placement(x, y, listenerX, listenerY, &volume, &pan))
        Play(index, volume, pan);
}
