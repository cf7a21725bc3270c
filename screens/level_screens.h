#pragma once

#include "level_screen.h"

// The ten level screens, each a class of its own on the one level-screen
// implementation, with an implicit-instance accessor of the same name.
namespace kez {

#define KEZ_LEVEL_SCREEN_CLASS(ClassName, level)                             \
    class ClassName : public FourAnswerLevel {                               \
    public:                                                                  \
        static constexpr const char* kClassName = #ClassName "." #ClassName; \
        ClassName() : FourAnswerLevel(LevelRecordOf(level)) {}               \
    };

KEZ_LEVEL_SCREEN_CLASS(W_1_Kez_Starter, 1)
KEZ_LEVEL_SCREEN_CLASS(W_2_Kez_Novice, 2)
KEZ_LEVEL_SCREEN_CLASS(W_3_Kez_Amateur, 3)
KEZ_LEVEL_SCREEN_CLASS(W_4_Kez_Intermediate, 4)
KEZ_LEVEL_SCREEN_CLASS(W_5_Kez_Enthusiast, 5)
KEZ_LEVEL_SCREEN_CLASS(W_6_Kez_Advanced, 6)
KEZ_LEVEL_SCREEN_CLASS(W_7_Kez_Expert, 7)
KEZ_LEVEL_SCREEN_CLASS(W_8_Kez_Master, 8)
KEZ_LEVEL_SCREEN_CLASS(W_9_Kez_GrandMaster, 9)
#undef KEZ_LEVEL_SCREEN_CLASS

// The final level: two answer areas; a right answer plays the finish movie
// instead of a correct-answer clip, and its end returns to the start screen.
class W_10_Kez_Zelnir : public TwoAnswerLevel {
public:
    static constexpr const char* kClassName = "W_10_Kez_Zelnir.W_10_Kez_Zelnir";
    W_10_Kez_Zelnir() : TwoAnswerLevel(LevelRecordOf(10)) {}

protected:
    bool AnswerArea_MouseDown(int k) override;
};

} // namespace kez

kez::W_1_Kez_Starter* W_1_Kez_Starter();
kez::W_2_Kez_Novice* W_2_Kez_Novice();
kez::W_3_Kez_Amateur* W_3_Kez_Amateur();
kez::W_4_Kez_Intermediate* W_4_Kez_Intermediate();
kez::W_5_Kez_Enthusiast* W_5_Kez_Enthusiast();
kez::W_6_Kez_Advanced* W_6_Kez_Advanced();
kez::W_7_Kez_Expert* W_7_Kez_Expert();
kez::W_8_Kez_Master* W_8_Kez_Master();
kez::W_9_Kez_GrandMaster* W_9_Kez_GrandMaster();
kez::W_10_Kez_Zelnir* W_10_Kez_Zelnir();
