#ifndef GAI_H
#define GAI_H

class GRun;
class GSoldier;

// The computer's controller of one soldier: writes the same controls the
// keyboard writes for the player.
class GAI
{
public:
    GRun* run;
    GSoldier* sold;
    int index;
    int strafemode;   // 0 none, 1 left, 2 right
    int strafetime;   // ticks until the side-step is drawn afresh

    GAI();
    virtual ~GAI();

    void Init();
    void Move(GRun* run, int index);
    void CompLev1();
    void CompLev2();
    void CompLev3();
    void CompLev4();
    int GetNearestEnemy();
    int Dts(int x1, int y1, int x2, int y2);
    void GotoXY(int x, int y);
    void GotoXYT(int x, int y);
    void TestAllShooting();
    int GetNearesHeal();
    int GetNearestPup();

private:
    void Directions(int x, int y, int* w, int* c);
    bool TurnToward(int w, int c);
    int TargetDistance(int e);
    void Steer(int e, int d, bool timed);
    void SideStepTimer(int d, int limit);
    int CurrentAmmo();
};

#endif
