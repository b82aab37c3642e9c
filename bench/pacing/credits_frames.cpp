// Runs the credits on a real display at normal game speed and prints the
// time between the frames they show: frames shown, mean and standard
// deviation of the period, shortest and longest, and how many periods were
// more than 2 ms longer than 50 ms.
#include <allegro.h>
#include <stdio.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "Entry.h"
#include "GFONT.h"
#include "GMENU.h"
#include "GMenuBack.h"
#include "HScreen.h"

namespace {

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The plain background that notes when each frame is shown.
class TimedBack : public GMenuBack
{
public:
    std::vector<double> shown;

    void Flip() override
    {
        GMenuBack::Flip();
        shown.push_back(NowMs());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0)
        return 2;
    install_keyboard();
    install_timer();
    if (!EnterDataDir()) {
        fprintf(stderr, "no data tree (set TARVO_DATA)\n");
        return 2;
    }
    ini.music = 0;
    ini.menueffects = 1;
    install_int(timer_procedure, 10);

    hscreen.Install();
    if (!hscreen.Init(640, 480, 32, 2, 0, true)) {
        fprintf(stderr, "no 640x480x32 screen\n");
        return 2;
    }
    // A fade would make the first frame long; the pacing is what is measured.
    hscreen.fadeEnabled = false;
    if (!LoadFontGFX()) {
        fprintf(stderr, "menu font missing\n");
        return 2;
    }

    GMenu menu;
    TimedBack* back = new TimedBack();
    if (!back->LoadGFX())
        return 2;
    menu.background = back;
    menu.RunCredits();

    // The first period of a loop starts at an arbitrary timer phase.
    std::vector<double> periods;
    for (size_t i = 2; i < back->shown.size(); i++)
        periods.push_back(back->shown[i] - back->shown[i - 1]);
    if (periods.empty())
        return 3;
    double sum = 0, lo = periods[0], hi = periods[0];
    int late = 0;
    for (double p : periods) {
        sum += p;
        lo = p < lo ? p : lo;
        hi = p > hi ? p : hi;
        if (p > 52.0)
            late++;
    }
    double mean = sum / periods.size();
    double squares = 0;
    for (double p : periods)
        squares += (p - mean) * (p - mean);
    printf("frames %zu mean_ms %.3f sd_ms %.3f min_ms %.3f max_ms %.3f late_2ms %d\n",
           back->shown.size(), mean, sqrt(squares / periods.size()), lo, hi, late);

    menu.Destroy(NULL);
    DestroyFont();
    hscreen.Destroy();
    allegro_exit();
    return 0;
}
END_OF_MAIN()
