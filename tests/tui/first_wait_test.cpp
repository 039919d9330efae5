// The work the program begins when it first waits for a person at the
// keyboard (tui::atFirstWaitForPerson) begins once, just before that wait:
// not at a look at the keyboard, nor for a key of the headless script,
// which are no waits.

#include "fixture.h"
#include "tui/keyboard.h"

namespace {

int begun = 0;
void begin() { ++begun; }

class FirstWaitForPerson : public tuitest::Headless {};

}  // namespace

TEST_F(FirstWaitForPerson, BeginsItsWorkOnceJustBeforeTheFirstWait) {
    begun = 0;
    tui::atFirstWaitForPerson(begin);
    h->feed("ENTER");
    EXPECT_EQ(tui::waitKey(), 13);
    EXPECT_EQ(begun, 0) << "a key of the script";
    tuitest::CheckingKeys keys;
    tui::screen().setBackend(&keys);
    EXPECT_EQ(tui::inkey(), 0);
    EXPECT_EQ(begun, 0) << "a look at the keyboard";
    keys.onRead = [](int timeoutMs) { EXPECT_EQ(begun, 1) << "waiting " << timeoutMs << " ms"; };
    EXPECT_EQ(tui::inkey(0.5), 'x');
    EXPECT_EQ(tui::waitKey(), 'x');
    EXPECT_EQ(begun, 1);
}
