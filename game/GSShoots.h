#ifndef GSSHOOTS_H
#define GSSHOOTS_H

#include <allegro.h>

const int SHOT_SAMPLES = 9;

// A sound asked of Play by its volume and pan.
struct ShotSound
{
    int index;
    int volume;
    int pan;
};

// The shot and impact sounds: nine samples, one reserved voice each.
class GSShoots
{
public:
    DATAFILE* sfx;
    int voices[SHOT_SAMPLES];
    // The last sound loud enough to be played, kept also when there is no
    // sound card or sound is off; index -1 before the first.
    ShotSound lastsound;

    GSShoots();
    virtual ~GSShoots();

    bool LoadSFX();
    void DestroySFX();
    void Play(int index, int volume, int pan);
    void Play(int index, int x, int y, int listenerX, int listenerY);

    // Volume and pan of a sound at (x, y) heard from (listenerX, listenerY);
    // false when it is too far away to be played.
    static bool Placement(int x, int y, int listenerX, int listenerY, int* volume, int* pan);
};

#endif
